/*
 * Renders the whole dashboard as one HTML string: the style, the filter form, then a section per
 * table with its links, alert, legend, charts and numbers. Two things are worked out once for the
 * page and handed to the sections: the query that their links carry on, and the list of groups
 * that fixes the colours. Text from the tables and the address goes through `EscapeMarkup` before
 * it joins the markup, and a new piece of output has to do the same.
 */
#include "tools/dashboard/dashboard_page.h"

#include <algorithm>
#include <cctype>

#include "tools/dashboard/bar_chart.h"
#include "tools/dashboard/filters.h"

namespace dashboard {
namespace {

// Charts flow into as many columns as the screen holds, one on a phone. A table wider than the
// screen scrolls in a box of its own, a shadow at the right edge while more is hidden there, and
// keeps its first column in view.
constexpr const char* kStyle = R"css(
body{font:15px/1.4 system-ui,sans-serif;margin:0 auto;padding:12px;max-width:1400px;color:#1d1d1f;background:#fafafa}
h1{font-size:1.4em;margin:.2em 0}h2{font-size:1.1em;margin:1.4em 0 .3em}
.charts{display:grid;grid-template-columns:repeat(auto-fill,minmax(320px,1fr));gap:12px}
figure{margin:0;background:#fff;border:1px solid #ddd;border-radius:6px;padding:8px}
figcaption{font-weight:600;font-size:.9em}
svg{width:100%;height:auto;display:block}
svg .grid{stroke:#e4e4e4}svg .tick{font-size:15px;fill:#555}svg .axis{font-size:16px;fill:#333}
svg .empty{font-size:14px;fill:#888}
.legend span{display:inline-block;margin-right:1em;font-size:.9em}
.legend i{display:inline-block;width:.9em;height:.9em;margin-right:.3em;vertical-align:-.1em}
.about{margin:0 0 .3em;color:#444;font-size:.9em}
.scroll{overflow-x:auto;width:fit-content;max-width:100%;margin-top:6px;background:linear-gradient(to left,#fafafa 1em,#fafafa00) right/2em 100% no-repeat local,radial-gradient(farthest-side at 100% 50%,#0003,#0000) right/.8em 100% no-repeat scroll}
table{border-collapse:collapse;font-size:.85em}td,th{border:1px solid #ddd;padding:2px 6px;text-align:right;white-space:nowrap}
td:first-child,th:first-child{position:sticky;left:0;background:#fafafa}
@media (max-width:480px){body{padding:8px}table{font-size:.78em}td,th{padding:2px 4px}figure{padding:6px}}
.links a{margin-right:.8em;font-size:.85em}
.filters{display:flex;flex-wrap:wrap;gap:6px 12px;align-items:end;font-size:.9em}.filters label{display:flex;flex-direction:column}
.filters input{width:8.5em}.note{font-size:.85em;color:#444;max-width:70em}
.alert{background:#fde8e8;border:1px solid #c62828;color:#8e0000;padding:6px 10px;border-radius:4px;font-weight:600}
)css";

// Names the groups of one table but takes their colours from the page's list, the same lookup the
// bars use, so the legend and the bars agree.
std::string Legend(const std::vector<std::string>& groups, const std::vector<std::string>& pageGroups) {
  std::string html = "<div class=\"legend\">";
  for (const std::string& group : groups) {
    html += "<span><i style=\"background:" + std::string(GroupColour(pageGroups, group)) + "\"></i>group " +
            EscapeMarkup(group) + "</span>";
  }
  return html + "</div>";
}

// Folded under charts; open where the numbers are all there is.
std::string NumbersTable(const StatTable& table) {
  // A table with no charted columns would otherwise show nothing but its heading and links until
  // the reader unfolds it.
  std::string html = table.charted.empty() ? "<details open>" : "<details>";
  html += "<summary>numbers</summary><div class=\"scroll\"><table><tr>";
  for (const std::string& column : table.columns) html += "<th>" + EscapeMarkup(column) + "</th>";
  html += "</tr>";
  for (const auto& row : table.rows) {
    html += "<tr>";
    for (const Cell& cell : row) html += "<td>" + EscapeMarkup(CellText(cell)) + "</td>";
    html += "</tr>";
  }
  return html + "</table></div></details>";
}

// "Name: what it counts" is drawn as a heading and the sentence under it, so that on a phone
// the heading stays one line and the explanation reads as text, not as a block of bold.
std::string Heading(const std::string& title) {
  // Cuts at the first colon followed by a space. "Sample ratio: each group's players…" becomes the
  // heading "Sample ratio" and the sentence "Each group's players…"; a title without one is all
  // heading.
  const std::size_t colon = title.find(": ");
  if (colon == std::string::npos) return "<h2>" + EscapeMarkup(title) + "</h2>";
  std::string about = title.substr(colon + 2);
  // `toupper` is undefined for negative values, which a plain char can hold for bytes beyond
  // ASCII, so the cast to unsigned char has to come first.
  if (!about.empty()) about.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(about.front())));
  return "<h2>" + EscapeMarkup(title.substr(0, colon)) + "</h2><p class=\"about\">" + EscapeMarkup(about) + "</p>";
}

// `linkQuery` is empty or starts with "?", so it can be added straight after the view's path. The
// section's id is the table's name, which lets an address jump to it by fragment.
std::string Section(const StatTable& table, std::string_view linkQuery, const std::vector<std::string>& pageGroups) {
  std::string html = "<section id=\"" + EscapeMarkup(table.name) + "\">" + Heading(table.title);
  // The query is escaped as a whole because the "&" between its parameters must be written as an
  // entity inside an attribute. For CSV the suffix goes before the query, as it belongs to the
  // path.
  html += "<div class=\"links\"><a href=\"/api/" + EscapeMarkup(table.name) + EscapeMarkup(linkQuery) +
          "\">JSON</a><a href=\"/api/" + EscapeMarkup(table.name) + ".csv" + EscapeMarkup(linkQuery) + "\">CSV</a></div>";
  if (!table.alert.empty()) html += "<p class=\"alert\" role=\"alert\">" + EscapeMarkup(table.alert) + "</p>";
  // The colours mean nothing without bars, so a table that charts nothing gets no legend.
  if (!table.charted.empty()) html += Legend(Groups(table), pageGroups);
  html += "<div class=\"charts\">";
  for (const std::string& figure : table.charted) {
    const auto column = std::find(table.columns.begin(), table.columns.end(), figure);
    // A charted name that matches no column is passed over without an error, so renaming a column
    // without its entry in `charted` makes the chart disappear.
    if (column == table.columns.end()) continue;
    html += "<figure><figcaption>" + EscapeMarkup(figure) + "</figcaption>" +
            BarChartSvg(table, static_cast<std::size_t>(column - table.columns.begin()), pageGroups) + "</figure>";
  }
  return html + "</div>" + NumbersTable(table) + "</section>";
}

// The value alone is escaped. Label, name and type go into the markup as they are, so they have to
// be fixed text from the code.
std::string Input(const char* label, const char* name, const char* type, const std::string& value) {
  return std::string("<label>") + label + "<input type=\"" + type + "\" name=\"" + name + "\" value=\"" +
         EscapeMarkup(value) + "\"></label>";
}

// Zones are offsets from UTC in minutes: the whole hours from -720 to 840, with the ones off the
// hour merged in by the sort. An offset outside the list marks no option as selected, and the
// browser then shows the first one.
std::string ZoneChoice(int chosen) {
  std::vector<int> zones;
  for (int hours = -12; hours <= 14; ++hours) zones.push_back(hours * 60);
  zones.insert(zones.end(), std::begin(kHalfHourZones), std::end(kHalfHourZones));
  std::sort(zones.begin(), zones.end());
  std::string html = "<label>time zone<select name=\"tz\">";
  for (const int zone : zones) {
    const std::string text = ZoneText(zone);
    html += "<option value=\"" + text + "\"" + (zone == chosen ? " selected" : "") + ">" + text + "</option>";
  }
  return html + "</select></label>";
}

// A plain GET form: its fields are the address's parameters, so a filtered view is a link.
std::string FilterForm(const PageAddress& address) {
  const Filters& f = address.filters;
  std::string html = "<form class=\"filters\" method=\"get\" action=\"/\">";
  // Submitting a GET form replaces the query of its action with the form's own fields, so the
  // token has to be a hidden field or the filtered view would lose it.
  if (!address.token.empty()) {
    html += "<input type=\"hidden\" name=\"token\" value=\"" + EscapeMarkup(address.token) + "\">";
  }
  // A filter that is not set shows as an empty box. The field names are the parameters the address
  // is read by, so they must change together with that reading.
  html += Input("from", "from", "date", f.from) + Input("to", "to", "date", f.to) +
          Input("app version", "app_version", "text", f.appVersion.value_or("")) +
          Input("platform", "platform", "text", f.platform.value_or("")) +
          Input("test version", "test_version", "text", f.testVersion.value_or("")) + ZoneChoice(f.zoneMinutes) +
          "<button type=\"submit\">show</button></form>";
  // The note states which figures follow the chosen zone and dates and which do not, so it has to
  // be kept in step with how the tables are computed.
  std::string note =
      "Rows of group \"all\" count each device once, however many groups or app versions it was seen in. Sessions, "
      "ads and revenue per day go by the days of " +
      ZoneText(f.zoneMinutes) +
      "; players per day, the 7 and 30 days' active players, cohorts and session lengths by UTC days. The dates do "
      "not cut the level figures or the A/B results' per-player totals, which count all time, and the overview "
      "leaves out its players when they cut its sessions.";
  if (f.testVersion) {
    note += " With a test version chosen, the players of group \"all\" are left out: the summaries count them over "
            "every version's groups.";
  }
  return html + "<p class=\"note\">" + EscapeMarkup(note) + "</p>";
}

// "?token=…&from=…", or "" when the address carries nothing.
std::string LinkQuery(const PageAddress& address) {
  // The token is encoded for use in a query here, and the markup escaping comes later, when the
  // section writes the link. The two steps guard different syntax, and neither replaces the other.
  std::string query = address.token.empty() ? "" : "token=" + EncodeQueryValue(address.token);
  if (const std::string filters = FilterQuery(address.filters); !filters.empty()) {
    // The "&" is needed only after a token: with both parts the result is "?token=…&from=…", with
    // filters alone "?from=…".
    query += (query.empty() ? "" : "&") + filters;
  }
  return query.empty() ? query : "?" + query;
}

}  // namespace

std::string RenderPage(const std::vector<StatTable>& tables, const PageAddress& address) {
  const std::string linkQuery = LinkQuery(address);
  std::string html =
      "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
      "<title>Orvane Runner sessions</title><style>";
  // The style goes in unescaped, since a style element's content is read as raw text and entities
  // in it would not be decoded.
  html += kStyle;
  html += "</style></head><body><h1>Orvane Runner sessions</h1>" + FilterForm(address);
  // Gathered over all the tables before the first section is drawn. A list made per table would
  // shift a group's place, and with it its colour, wherever another group is absent. Beyond six
  // groups the colours start over.
  const std::vector<std::string> pageGroups = Groups(tables);
  for (const StatTable& table : tables) html += Section(table, linkQuery, pageGroups);
  return html + "</body></html>";
}

}  // namespace dashboard
