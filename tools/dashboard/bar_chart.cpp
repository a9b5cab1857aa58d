#include "tools/dashboard/bar_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "tools/dashboard/calendar_days.h"

namespace dashboard {
namespace {

// Drawn about as wide as a chart is shown (a third of a laptop's page, a phone's width), so its
// text is about the page's size on both, not scaled down below reading.
constexpr double kWidth = 440, kHeight = 220;
constexpr double kLeft = 62, kRight = 8, kTop = 12, kBottom = 46;
// The width of one character of an axis label, in drawing units, at the page's tick size.
constexpr double kLabelCharWidth = 9;

std::string Number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", value);
  return buffer;
}

// 1, 2 or 5 times a power of ten: gridlines a reader can add up at a glance.
double NiceCeiling(double value) {
  // Also keeps the scale above zero, since BarChartSvg divides by it.
  if (value <= 0) return 1;
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  // 37 has power 10 and fits under 5 times 10, giving 50; 60 gives 100.
  for (const double step : {1.0, 2.0, 5.0, 10.0}) {
    if (value <= step * power) return step * power;
  }
  return 10 * power;
}

// A day axis runs over every day from its first to its last, so a day nobody played shows as a
// gap instead of its neighbours standing side by side. Anything else, or a span past a year and
// a month, stays as the rows name it.
constexpr std::int64_t kMostDaysSpanned = 400;
std::vector<std::string> WithEveryDay(std::vector<std::string> axis) {
  if (axis.size() < 2) return axis;
  const std::optional<std::int64_t> first = DayNumber(axis.front());
  const std::optional<std::int64_t> last = DayNumber(axis.back());
  if (!first || !last || *last < *first || *last - *first > kMostDaysSpanned) return axis;
  for (const std::string& at : axis) {
    const std::optional<std::int64_t> day = DayNumber(at);
    if (!day || DayText(*day) != at) return axis;
  }
  std::vector<std::string> every;
  for (std::int64_t day = *first; day <= *last; ++day) every.push_back(DayText(day));
  return every;
}

}  // namespace

std::vector<std::string> Groups(const StatTable& table) {
  std::vector<std::string> groups;
  for (const auto& row : table.rows) {
    const std::string group = CellText(row[kGroupColumn]);
    if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
  }
  std::sort(groups.begin(), groups.end());
  return groups;
}

std::vector<std::string> Groups(const std::vector<StatTable>& tables) {
  std::vector<std::string> groups;
  for (const StatTable& table : tables) {
    if (table.charted.empty()) continue;
    for (std::string& group : Groups(table)) groups.push_back(std::move(group));
  }
  std::sort(groups.begin(), groups.end());
  groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
  return groups;
}

std::string_view GroupColour(const std::vector<std::string>& pageGroups, const std::string& group) {
  static constexpr std::string_view kColours[] = {"#2a6fdb", "#e8772e", "#2e9e5b", "#a347ba", "#c9303e", "#6b6b6b"};
  const auto at = std::find(pageGroups.begin(), pageGroups.end(), group);
  return kColours[static_cast<std::size_t>(at - pageGroups.begin()) % std::size(kColours)];
}

std::string EscapeMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The input is read once, so the & of an entity just written is not escaped again. With both
  // quotes covered, the result fits inside attribute values as well as text.
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string BarChartSvg(const StatTable& table, std::size_t column, const std::vector<std::string>& pageGroups) {
  const std::vector<std::string> groups = Groups(table);
  std::vector<std::string> axis;  // rows are sorted by key, so first sight is axis order
  std::map<std::pair<std::string, std::string>, double> values;
  double highest = 0;
  for (const auto& row : table.rows) {
    const std::string at = CellText(row[kAxisColumn]);
    if (axis.empty() || axis.back() != at) axis.push_back(at);
    const double value = CellValue(row[column]);
    values[{at, CellText(row[kGroupColumn])}] = value;
    highest = std::max(highest, value);
  }
  axis = WithEveryDay(std::move(axis));
  const double top = NiceCeiling(highest);
  const double plotWidth = kWidth - kLeft - kRight, plotHeight = kHeight - kTop - kBottom;
  const auto y = [&](double value) { return kTop + plotHeight * (1 - std::max(0.0, value) / top); };

  std::string svg = "<svg viewBox=\"0 0 " + Number(kWidth) + " " + Number(kHeight) +
                    "\" role=\"img\" preserveAspectRatio=\"xMidYMid meet\" aria-label=\"" +
                    EscapeMarkup(table.columns[column] + " by " + table.columns[kAxisColumn]) + "\">";
  for (int line = 0; line <= 4; ++line) {
    const double value = top * line / 4;
    svg += "<line class=\"grid\" x1=\"" + Number(kLeft) + "\" x2=\"" + Number(kWidth - kRight) + "\" y1=\"" +
           Number(y(value)) + "\" y2=\"" + Number(y(value)) + "\"/>";
    svg += "<text class=\"tick\" x=\"" + Number(kLeft - 4) + "\" y=\"" + Number(y(value) + 4) +
           "\" text-anchor=\"end\">" + EscapeMarkup(CellText(value)) + "</text>";
  }
  if (axis.empty()) {
    svg += "<text class=\"empty\" x=\"" + Number(kWidth / 2) + "\" y=\"" + Number(kHeight / 2) +
           "\" text-anchor=\"middle\">no sessions yet</text></svg>";
    return svg;
  }
  const double slot = plotWidth / static_cast<double>(axis.size());
  const double bar = slot * 0.8 / static_cast<double>(std::max<std::size_t>(groups.size(), 1));
  // Where labels would overlap, every n-th is written instead.
  std::size_t longest = 1;
  for (const std::string& at : axis) longest = std::max(longest, at.size());
  const auto fitting = static_cast<std::size_t>(std::max(1.0, plotWidth / (kLabelCharWidth * static_cast<double>(longest) + 8)));
  const std::size_t labelEvery = (axis.size() + fitting - 1) / fitting;
  for (std::size_t i = 0; i < axis.size(); ++i) {
    const double slotLeft = kLeft + slot * static_cast<double>(i) + slot * 0.1;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      const auto found = values.find({axis[i], groups[g]});
      if (found == values.end()) continue;
      const double barTop = y(found->second);
      svg += "<rect x=\"" + Number(slotLeft + bar * static_cast<double>(g)) + "\" y=\"" + Number(barTop) +
             "\" width=\"" + Number(std::max(bar - 0.5, 0.5)) + "\" height=\"" + Number(kTop + plotHeight - barTop) +
             "\" fill=\"" + std::string(GroupColour(pageGroups, groups[g])) + "\"><title>" +
             EscapeMarkup(table.columns[kAxisColumn] + " " + axis[i] + ", group " + groups[g] + ": " +
                          CellText(found->second)) +
             "</title></rect>";
    }
    if (i % labelEvery == 0) {
      svg += "<text class=\"tick\" x=\"" + Number(kLeft + slot * (static_cast<double>(i) + 0.5)) + "\" y=\"" +
             Number(kHeight - kBottom + 18) + "\" text-anchor=\"middle\">" + EscapeMarkup(axis[i]) + "</text>";
    }
  }
  svg += "<text class=\"axis\" x=\"" + Number(kLeft + plotWidth / 2) + "\" y=\"" + Number(kHeight - 6) +
         "\" text-anchor=\"middle\">" + EscapeMarkup(table.columns[kAxisColumn]) + "</text></svg>";
  return svg;
}

}  // namespace dashboard
