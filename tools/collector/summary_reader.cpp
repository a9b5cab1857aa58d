// The summaries read back as the dashboard's figures, as far as the filters keep them.

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <utility>

#include "tools/collector/summary_tables.h"
#include "tools/dashboard/calendar_days.h"
#include "tools/dashboard/player_tables.h"

namespace Orvane {
namespace {

// A statement of fixed text with the reader's values bound to it, never spliced into it.
class FilteredQuery {
 public:
  explicit FilteredQuery(std::string text) : text_(std::move(text)) {}
  // `text` already holds parameters $1 … for `values`.
  FilteredQuery(std::string text, std::initializer_list<std::string> values) : text_(std::move(text)), values_(values) {}
  // Appends "WHERE" or "AND", then `column`, `op` and the value's parameter.
  FilteredQuery& Where(std::string_view column, std::string_view op, std::string value) {
    values_.push_back(std::move(value));
    text_ += std::string(Joint()) + std::string(column) + " " + std::string(op) + " $" + std::to_string(values_.size());
    return *this;
  }
  FilteredQuery& WhereIf(bool when, std::string_view column, std::string_view op, const std::string& value) {
    return when ? Where(column, op, value) : *this;
  }
  // The cells asked for: each group's, and every group's together where the overall rows are shown.
  FilteredQuery& WhereCells(const std::vector<std::string>& segments) {
    std::string in;
    for (const std::string& segment : segments) {
      values_.push_back(segment);
      in += (in.empty() ? "$" : ", $") + std::to_string(values_.size());
    }
    text_ += std::string(Joint()) + "segment IN (" + in + ")";
    return *this;
  }
  bool Run(SqlSession& sql, const std::string& tail, SqlRows& rows) const {
    const std::vector<SqlValue> bound(values_.begin(), values_.end());
    rows.clear();
    return sql.Run(text_ + tail, std::span<const SqlValue>(bound), &rows);
  }

 private:
  const char* Joint() { return std::exchange(conditions_, true) ? " AND " : " WHERE "; }

  std::string text_;
  std::deque<std::string> values_;  // stable, for the views bound to them
  bool conditions_ = false;
};

constexpr std::int64_t kMinutesPerDay = 24 * 60;

// "2026-12-23T10:30" from minutes since 1970 (UTC).
std::string HalfHourText(std::int64_t minutes) {
  const std::int64_t day = minutes >= 0 ? minutes / kMinutesPerDay : -((-minutes + kMinutesPerDay - 1) / kMinutesPerDay);
  const std::int64_t inDay = minutes - day * kMinutesPerDay;
  char clock[8];
  std::snprintf(clock, sizeof clock, "T%02d:%02d", static_cast<int>(inDay / 60), static_cast<int>(inDay % 60));
  return dashboard::DayText(day) + clock;
}

// What the filters keep: which cells and which groups.
struct Selection {
  std::vector<std::string> groupSegments;  // one per platform kept
  std::vector<std::string> allSegments;
  bool overall = true;  // the overall rows count every group: shown only when no test version is chosen
  std::optional<std::string> testVersion;

  std::vector<std::string> Segments() const {
    std::vector<std::string> segments = groupSegments;
    if (overall) segments.insert(segments.end(), allSegments.begin(), allSegments.end());
    return segments;
  }
  // `cells` is the first character of the row's segment: '*' for every group's.
  bool Keeps(const std::string& group, const std::string& cells) const {
    if (cells == "*") return overall;
    return !testVersion || dashboard::TestVersionOf(group) == *testVersion;
  }
};

}  // namespace

std::optional<dashboard::Summaries> ReadSummaries(SqlSession& sql, const dashboard::Filters& filters) {
  dashboard::Summaries out;
  out.datesCut = !filters.from.empty() || !filters.to.empty();
  SqlRows rows;
  Selection selection{{}, {}, !filters.testVersion, filters.testVersion};
  if (filters.platform) {
    rows.push_back({*filters.platform});
  } else if (!sql.Run("SELECT DISTINCT platform FROM summary_half_hours", {}, &rows)) {
    return std::nullopt;
  }
  for (const auto& r : rows) {
    selection.groupSegments.push_back(SummarySegment(CellGroups::One, filters.appVersion, r[0]));
    selection.allSegments.push_back(SummarySegment(CellGroups::All, filters.appVersion, r[0]));
  }
  const auto read = [&](const char* statement) {
    rows.clear();
    return sql.Run(statement, {}, &rows);
  };
  // A zone's day is a UTC day's half hours from a time of day on and the next day's before it:
  // east of UTC those from 24:00 less the offset belong to the next day, west of it those
  // before the offset to the day before. So the database adds up days, not half hours.
  const int zone = filters.zoneMinutes;
  const int cut = zone > 0 ? static_cast<int>(kMinutesPerDay) - zone : -zone;
  char cutText[32];
  std::snprintf(cutText, sizeof cutText, "%02d:%02d", cut / 60, cut % 60);
  const int shiftFromCut = zone > 0 ? 1 : 0;
  const int shiftBeforeCut = zone < 0 ? -1 : 0;
  FilteredQuery halfHours(
      "SELECT substr(half_hour, 1, 10), CASE WHEN substr(half_hour, 12, 5) >= $1 THEN 1 ELSE 0 END, ab_group, "
      "SUM(sessions), SUM(playtime_ms), SUM(interstitials), SUM(interstitial_revenue), SUM(rewarded), "
      "SUM(rewarded_revenue), SUM(banner_revenue), SUM(fps_ads_sessions), SUM(fps_ads_sum), MIN(fps_ads_lowest), "
      "SUM(fps_no_ads_sessions), SUM(fps_no_ads_sum), MIN(fps_no_ads_lowest) FROM summary_half_hours",
      {zone == 0 ? std::string("24:00") : std::string(cutText)});
  if (const auto from = dashboard::DayNumber(filters.from)) {
    halfHours.Where("half_hour", ">=", HalfHourText(*from * kMinutesPerDay - zone));
  }
  if (const auto to = dashboard::DayNumber(filters.to)) {
    halfHours.Where("half_hour", "<", HalfHourText((*to + 1) * kMinutesPerDay - zone));
  }
  halfHours.WhereIf(filters.appVersion.has_value(), "app_version", "=", filters.appVersion.value_or(""))
      .WhereIf(filters.platform.has_value(), "platform", "=", filters.platform.value_or(""))
      .WhereIf(filters.testVersion.has_value(), "ab_version", "=", filters.testVersion.value_or(""));
  if (!halfHours.Run(sql, " GROUP BY 1, 2, 3", rows)) return std::nullopt;
  std::map<std::string, dashboard::GroupTotals> groups;
  std::map<std::pair<std::string, std::string>, dashboard::DayTotals> days;  // day, group
  std::map<std::pair<std::string, bool>, dashboard::FpsTotals> fps;         // group, with ads
  for (const auto& r : rows) {
    dashboard::GroupTotals& group = groups[r[2]];
    group.group = r[2];
    group.sessions += IntColumn(r[3]);
    group.playtimeMs += RealColumn(r[4]);
    const auto utcDay = dashboard::DayNumber(r[0]);
    const std::string day = utcDay ? dashboard::DayText(*utcDay + (r[1] == "1" ? shiftFromCut : shiftBeforeCut)) : r[0];
    for (const std::string& name : selection.overall ? std::vector{r[2], std::string(dashboard::kAllGroups)}
                                                     : std::vector{r[2]}) {
      dashboard::DayTotals& d = days[{day, name}];
      d.day = day;
      d.group = name;
      d.sessions += IntColumn(r[3]);
      d.interstitials += IntColumn(r[5]);
      d.interstitialRevenue += RealColumn(r[6]);
      d.rewarded += IntColumn(r[7]);
      d.rewardedRevenue += RealColumn(r[8]);
      d.bannerRevenue += RealColumn(r[9]);
    }
    for (const bool withAds : {true, false}) {
      const std::size_t at = withAds ? 10 : 13;
      dashboard::FpsTotals& f = fps[{r[2], withAds}];
      const bool first = f.sessions == 0;
      f.group = r[2];
      f.withAds = withAds;
      if (IntColumn(r[at]) == 0) continue;
      f.sessions += IntColumn(r[at]);
      f.sum += RealColumn(r[at + 1]);
      f.lowest = first ? RealColumn(r[at + 2]) : std::min(f.lowest, RealColumn(r[at + 2]));
    }
  }
  for (auto& [name, totals] : groups) out.groups.push_back(std::move(totals));
  for (auto& [key, totals] : fps) out.fps.push_back(std::move(totals));

  // Each group's cells and, where shown, every group's; the first column of the rows says which.
  const auto cells = [&](const std::string& columns, const char* table) {
    FilteredQuery query("SELECT substr(segment, 1, 1), " + columns + " FROM " + table);
    query.WhereCells(selection.Segments());
    return query;
  };
  const auto groupCells = [&](const std::string& columns, const char* table) {
    FilteredQuery query("SELECT " + columns + " FROM " + table);
    query.WhereCells(selection.groupSegments);
    return query;
  };
  // Keyed by UTC day: a day of another zone cannot be composed from them.
  const auto inDays = [&](FilteredQuery query, const char* column) {
    query.WhereIf(!filters.from.empty(), column, ">=", filters.from).WhereIf(!filters.to.empty(), column, "<=", filters.to);
    return query;
  };
  // With no cell asked for (a store with no session), there is nothing to read.
  if (selection.groupSegments.empty()) {
    for (auto& [key, totals] : days) out.days.push_back(std::move(totals));
    return out;
  }

  if (!groupCells("ab_group, SUM(players)", "summary_group_players").Run(sql, " GROUP BY ab_group", rows)) {
    return std::nullopt;
  }
  for (const auto& r : rows) {
    for (dashboard::GroupTotals& g : out.groups) {
      if (g.group == r[0]) g.players = IntColumn(r[1]);
    }
  }
  if (!inDays(cells("day, ab_group, SUM(players)", "summary_day_players"), "day")
           .Run(sql, " GROUP BY substr(segment, 1, 1), day, ab_group", rows)) {
    return std::nullopt;
  }
  for (const auto& r : rows) {
    if (!selection.Keeps(r[2], r[0])) continue;
    if (const auto at = days.find({r[1], r[2]}); at != days.end()) at->second.players = IntColumn(r[3]);
  }
  for (auto& [key, totals] : days) {
    if (selection.Keeps(key.second, key.second == dashboard::kAllGroups ? "*" : "g")) out.days.push_back(std::move(totals));
  }

  if (!groupCells("level, ab_group, SUM(plays), SUM(wins), SUM(losses), SUM(finished), SUM(finished_ms)",
                  "summary_level_plays")
           .Run(sql, " GROUP BY level, ab_group", rows)) {
    return std::nullopt;
  }
  for (const auto& r : rows) {
    if (selection.Keeps(r[1], "g")) {
      out.levelPlays.push_back({IntColumn(r[0]), r[1], IntColumn(r[2]), IntColumn(r[3]), IntColumn(r[4]), IntColumn(r[5]), RealColumn(r[6])});
    }
  }
  if (!groupCells("level, ab_group, SUM(started), SUM(won), SUM(lost), SUM(stopped)", "summary_level_players")
           .Run(sql, " GROUP BY level, ab_group", rows)) {
    return std::nullopt;
  }
  for (const auto& r : rows) {
    if (selection.Keeps(r[1], "g")) out.levelPlayers.push_back({IntColumn(r[0]), r[1], IntColumn(r[2]), IntColumn(r[3]), IntColumn(r[4]), IntColumn(r[5])});
  }
  if (!inDays(groupCells("from_minutes, ab_group, SUM(sessions)", "summary_lengths"), "day")
           .Run(sql, " GROUP BY from_minutes, ab_group", rows)) {
    return std::nullopt;
  }
  for (const auto& r : rows) {
    if (selection.Keeps(r[1], "g")) out.lengths.push_back({IntColumn(r[0]), r[1], IntColumn(r[2])});
  }
  if (!groupCells("level, ab_group, last_day, SUM(players)", "summary_level_stops")
           .Run(sql, " GROUP BY level, ab_group, last_day", rows)) {
    return std::nullopt;
  }
  for (const auto& r : rows) {
    if (selection.Keeps(r[1], "g") && IntColumn(r[3]) != 0) out.levelStops.push_back({IntColumn(r[0]), r[1], r[2], IntColumn(r[3])});
  }

  if (!read("SELECT member, left_out FROM summary_left_out")) return std::nullopt;
  for (const auto& r : rows) out.leftOut.push_back({r[0], IntColumn(r[1])});

  if (!inDays(cells("first_day, ab_group, day_offset, SUM(players)", "summary_cohorts"), "first_day")
           .Run(sql, " GROUP BY substr(segment, 1, 1), first_day, ab_group, day_offset", rows)) {
    return std::nullopt;
  }
  for (const auto& r : rows) {
    if (selection.Keeps(r[2], r[0])) out.cohorts.push_back({r[1], r[2], IntColumn(r[3]), IntColumn(r[4])});
  }
  // Every change up to the range's end: the active players of its first day count days before it.
  if (!cells("day, ab_group, window_days, SUM(players)", "summary_reach")
           .WhereIf(!filters.to.empty(), "day", "<=", filters.to)
           .Run(sql, " GROUP BY substr(segment, 1, 1), day, ab_group, window_days", rows)) {
    return std::nullopt;
  }
  for (const auto& r : rows) {
    if (selection.Keeps(r[2], r[0])) out.reach.push_back({r[1], r[2], IntColumn(r[3]), IntColumn(r[4])});
  }
  if (!groupCells("ab_group, metric, SUM(total), SUM(squares)", "summary_group_moments")
           .Run(sql, " GROUP BY ab_group, metric", rows)) {
    return std::nullopt;
  }
  for (const auto& r : rows) {
    if (selection.Keeps(r[0], "g")) out.moments.push_back({r[0], r[1], {RealColumn(r[2]), RealColumn(r[3])}});
  }
  if (!inDays(cells("first_day, ab_group, day_offset, SUM(revenue)", "summary_cohort_revenue"), "first_day")
           .Run(sql, " GROUP BY substr(segment, 1, 1), first_day, ab_group, day_offset", rows)) {
    return std::nullopt;
  }
  for (const auto& r : rows) {
    if (selection.Keeps(r[2], r[0])) out.cohortRevenue.push_back({r[1], r[2], IntColumn(r[3]), RealColumn(r[4])});
  }
  if (!inDays(groupCells("ab_group, real_time, from_seconds, SUM(sessions)", "summary_session_seconds"), "day")
           .Run(sql, " GROUP BY ab_group, real_time, from_seconds", rows)) {
    return std::nullopt;
  }
  for (const auto& r : rows) {
    if (selection.Keeps(r[0], "g")) out.sessionSeconds.push_back({r[0], IntColumn(r[1]) != 0, IntColumn(r[2]), IntColumn(r[3])});
  }
  return out;
}

}  // namespace Orvane
