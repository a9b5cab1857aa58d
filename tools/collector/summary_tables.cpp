#include "tools/collector/summary_tables.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "tools/dashboard/calendar_days.h"
#include "tools/dashboard/filters.h"
#include "tools/dashboard/player_tables.h"

namespace Orvane {
namespace {

constexpr std::int64_t kReExtractPage = 1000;
// Sorts sessions without figures or player first.
const std::string kNoFigures;


// Rows of one statement at most: well inside both servers' bounds on parameters.
constexpr std::size_t kRowsPerStatement = 200;

// An INSERT of many rows, `columns` values each: its text before VALUES and after the rows.
struct RowsStatement {
  std::string head;
  std::size_t columns;
  std::string tail;
};

// Runs `statement` over `values`, a row's values after the other, in statements of at most
// kRowsPerStatement rows; what they return goes to `returned`.
bool RunRows(SqlSession& sql, const RowsStatement& statement, const std::vector<SqlValue>& values,
             SqlRows* returned = nullptr) {
  const std::size_t rows = values.size() / statement.columns;
  for (std::size_t first = 0; first < rows; first += kRowsPerStatement) {
    const std::size_t count = std::min(kRowsPerStatement, rows - first);
    std::string text = statement.head + " VALUES ";
    int index = 1;
    for (std::size_t r = 0; r < count; ++r) {
      text += r ? ", (" : "(";
      for (std::size_t c = 0; c < statement.columns; ++c) text += (c ? ", $" : "$") + std::to_string(index++);
      text += ")";
    }
    text += statement.tail;
    const std::span<const SqlValue> part(values.data() + first * statement.columns, count * statement.columns);
    if (!sql.Run(text, part, returned)) return false;
  }
  return true;
}

// An upsert that adds each of `counters` to the row keyed by `keys`.
RowsStatement AddTo(const std::string& table, const std::vector<std::string>& keys,
                    const std::vector<std::string>& counters) {
  std::string columns;
  std::string conflict;
  std::string sums;
  for (const std::string& key : keys) {
    columns += (columns.empty() ? "" : ", ") + key;
    conflict += (conflict.empty() ? "" : ", ") + key;
  }
  for (const std::string& counter : counters) {
    columns += ", " + counter;
    sums += (sums.empty() ? "" : ", ") + counter + " = " + table + "." + counter + " + excluded." + counter;
  }
  return {"INSERT INTO " + table + " (" + columns + ")", keys.size() + counters.size(),
          " ON CONFLICT (" + conflict + ") DO UPDATE SET " + sums};
}

// The lower of the stored lowest and the new one; NULL stands for none measured yet.
std::string Lowest(const std::string& table, const std::string& column) {
  return column + " = CASE WHEN " + table + "." + column + " IS NULL OR excluded." + column + " < " + table + "." +
         column + " THEN excluded." + column + " ELSE " + table + "." + column + " END";
}

const RowsStatement& AddHalfHour() {
  static const RowsStatement statement{
      "INSERT INTO summary_half_hours (half_hour, ab_group, ab_version, app_version, platform, sessions, bytes, "
      "playtime_ms, interstitials, interstitial_revenue, rewarded, rewarded_revenue, banner_revenue, fps_ads_sessions, "
      "fps_ads_sum, fps_ads_lowest, fps_no_ads_sessions, fps_no_ads_sum, fps_no_ads_lowest)",
      19,
      " ON CONFLICT (half_hour, ab_group, ab_version, app_version, platform) DO UPDATE SET "
      "sessions = summary_half_hours.sessions + excluded.sessions, bytes = summary_half_hours.bytes + excluded.bytes, "
      "playtime_ms = summary_half_hours.playtime_ms + excluded.playtime_ms, "
      "interstitials = summary_half_hours.interstitials + excluded.interstitials, "
      "interstitial_revenue = summary_half_hours.interstitial_revenue + excluded.interstitial_revenue, "
      "rewarded = summary_half_hours.rewarded + excluded.rewarded, "
      "rewarded_revenue = summary_half_hours.rewarded_revenue + excluded.rewarded_revenue, "
      "banner_revenue = summary_half_hours.banner_revenue + excluded.banner_revenue, "
      "fps_ads_sessions = summary_half_hours.fps_ads_sessions + excluded.fps_ads_sessions, "
      "fps_ads_sum = summary_half_hours.fps_ads_sum + excluded.fps_ads_sum, " +
          Lowest("summary_half_hours", "fps_ads_lowest") +
          ", fps_no_ads_sessions = summary_half_hours.fps_no_ads_sessions + excluded.fps_no_ads_sessions, "
          "fps_no_ads_sum = summary_half_hours.fps_no_ads_sum + excluded.fps_no_ads_sum, " +
          Lowest("summary_half_hours", "fps_no_ads_lowest")};
  return statement;
}

struct LevelPlayerDeltas {
  std::int64_t started = 0, won = 0, lost = 0, stopped = 0;
};

struct HourDeltas {
  std::int64_t sessions = 0, bytes = 0, interstitials = 0, rewarded = 0;
  double playtimeMs = 0, interstitialRevenue = 0, rewardedRevenue = 0, bannerRevenue = 0;
  std::int64_t fpsAdsSessions = 0, fpsNoAdsSessions = 0;
  double fpsAdsSum = 0, fpsNoAdsSum = 0;
  // A session that measured none sorts above any real one, so it never becomes the lowest.
  double fpsAdsLowest = 1e300, fpsNoAdsLowest = 1e300;
};

// Where a player stopped, and the day last seen, before the batch and after it.
struct LastSeen {
  std::optional<std::int64_t> levelBefore;
  std::string dayBefore;
  std::optional<std::int64_t> levelAfter;
  std::string dayAfter;
};

// The figures a session counts in: its group's, and every group's together (kAllGroups), each
// for its app version and for any, on its platform. Counting a session once per cell is what
// lets a filtered view, and the overall rows, count each device once: a device seen in two
// groups (none before it had one, then its own) or on two app versions is one player of the
// cell that holds both. A device has one platform, so the platforms' cells add up to any
// platform's, and none is kept for it.
struct Cell {
  std::string group;
  std::string segment;  // SummarySegment of the app version and platform
  auto operator<=>(const Cell&) const = default;
};

std::vector<Cell> CellsOf(const dashboard::SessionFigures& figures) {
  std::vector<Cell> cells;
  for (const bool allGroups : {false, true}) {
    for (const bool anyVersion : {false, true}) {
      cells.push_back({allGroups ? std::string(dashboard::kAllGroups) : figures.group,
                       SummarySegment(allGroups ? CellGroups::All : CellGroups::One,
                                      anyVersion ? std::nullopt : std::optional(figures.appVersion),
                                      figures.platform)});
    }
  }
  return cells;
}

using HourKey = std::tuple<std::string, std::string, std::string, std::string, std::string>;
using CellKey = std::pair<std::int64_t, Cell>;  // level, cell

// The counters of a batch of sessions, added up in memory and written once each: the rows
// they land on (this hour, level 1 of group A) are the ones every upload touches, so writing
// them once a batch rather than once a session is what lets uploads share a commit.
struct SummaryDeltas {
  std::map<HourKey, HourDeltas> halfHours;
  std::map<std::tuple<std::string, Cell, std::int64_t>, std::int64_t> lengths;  // day, cell, bucket
  std::map<Cell, std::int64_t> groupPlayers;
  std::map<std::pair<std::string, Cell>, std::int64_t> dayPlayers;  // day, cell
  std::map<CellKey, dashboard::LevelFigures> levelPlays;
  std::map<CellKey, LevelPlayerDeltas> levelPlayers;
  std::map<std::string, std::int64_t> leftOut;
  std::map<std::tuple<std::string, Cell, std::int64_t>, std::int64_t> cohorts;  // first day, cell, offset
  std::map<std::tuple<std::string, Cell, std::int64_t>, std::int64_t> reach;    // day, cell, window
  std::map<std::tuple<std::string, Cell, std::int64_t>, double> cohortRevenue;  // first day, cell, offset
  std::map<std::pair<Cell, std::string>, LastSeen> lastSeen;                    // cell, player
  std::map<std::tuple<std::int64_t, Cell, std::string>, std::int64_t> levelStops;  // level, cell, last day
  // cell, player: what the batch adds to the player's sessions, revenue and level wins
  std::map<std::pair<Cell, std::string>, dashboard::PlayerMetrics> playerTotals;
  std::map<std::pair<Cell, std::string>, dashboard::MetricMoments> moments;  // cell, metric
  // day, cell, real time (1) or game time (0), from seconds
  std::map<std::tuple<std::string, Cell, std::int64_t, std::int64_t>, std::int64_t> seconds;
  // The players' own rows the batch may add: (day, cell, player) with the player's first day,
  // and (cell, player, level) with whether any session won and lost it.
  std::map<std::tuple<std::string, Cell, std::string>, std::string> playerDays;
  std::map<std::tuple<Cell, std::string, std::int64_t>, std::pair<std::int64_t, std::int64_t>> playerLevels;
};

// A new player's row is written whole at once; a known player's last level is read (and
// locked where several write) and moved. The counter of players stopped at a level moves with it.
bool AddPlayerRow(SqlSession& sql, const dashboard::SessionFigures& figures, const Cell& cell, SummaryDeltas& deltas,
                  bool& firstEver, std::string& firstDay) {
  const std::string& player = *figures.player;
  const bool inserted =
      figures.lastLevel
          ? sql.Run("INSERT INTO summary_players (ab_group, segment, player, first_half_hour, last_level) "
                    "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (ab_group, segment, player) DO NOTHING",
                    {cell.group, cell.segment, player, figures.halfHour, *figures.lastLevel})
          : sql.Run("INSERT INTO summary_players (ab_group, segment, player, first_half_hour, last_level) "
                    "VALUES ($1, $2, $3, $4, NULL) ON CONFLICT (ab_group, segment, player) DO NOTHING",
                    {cell.group, cell.segment, player, figures.halfHour});
  if (!inserted) return false;
  firstEver = sql.Changes() > 0;
  const auto [seen, firstInBatch] = deltas.lastSeen.try_emplace({cell, player});
  LastSeen& last = seen->second;
  const std::string day = figures.halfHour.substr(0, 10);
  if (figures.lastLevel) last.levelAfter = figures.lastLevel;
  last.dayAfter = std::max(last.dayAfter, day);
  if (firstEver) {
    firstDay = day;
    if (figures.lastLevel) ++deltas.levelPlayers[{*figures.lastLevel, cell}].stopped;
    return true;
  }
  SqlRows rows;
  if (!sql.Run(std::string("SELECT first_half_hour, last_level FROM summary_players WHERE ab_group = $1 AND "
                           "segment = $2 AND player = $3") +
                   sql.RowLock(),
               {cell.group, cell.segment, player}, &rows) ||
      rows.empty() || rows[0].size() < 2) {
    return false;
  }
  firstDay = rows[0][0].substr(0, 10);
  const std::string& before = rows[0][1];
  if (firstInBatch) {
    SqlRows lastDay;
    if (!sql.Run("SELECT MAX(day) FROM summary_player_days WHERE ab_group = $1 AND segment = $2 AND player = $3",
                 {cell.group, cell.segment, player}, &lastDay)) {
      return false;
    }
    if (!before.empty()) last.levelBefore = IntColumn(before);
    if (!figures.lastLevel) last.levelAfter = last.levelBefore;
    last.dayBefore = lastDay.empty() || lastDay[0].empty() ? std::string() : lastDay[0][0];
    last.dayAfter = std::max(last.dayAfter, last.dayBefore);
  }
  if (!figures.lastLevel) return true;
  if (!before.empty() && IntColumn(before) == *figures.lastLevel) return true;
  if (!sql.Run("UPDATE summary_players SET last_level = $4 WHERE ab_group = $1 AND segment = $2 AND player = $3",
               {cell.group, cell.segment, player, *figures.lastLevel})) {
    return false;
  }
  if (!before.empty()) --deltas.levelPlayers[{IntColumn(before), cell}].stopped;
  ++deltas.levelPlayers[{*figures.lastLevel, cell}].stopped;
  return true;
}

// The player's rows for the day and for each level are gathered for the whole batch.
bool AddPlayer(SqlSession& sql, const dashboard::SessionFigures& figures, const Cell& cell, SummaryDeltas& deltas) {
  bool firstEver = false;
  std::string firstDay;
  if (!AddPlayerRow(sql, figures, cell, deltas, firstEver, firstDay)) return false;
  if (firstEver) ++deltas.groupPlayers[cell];
  deltas.playerDays.emplace(std::tuple{figures.halfHour.substr(0, 10), cell, *figures.player}, firstDay);
  const auto first = dashboard::DayNumber(firstDay);
  const auto day = dashboard::DayNumber(figures.halfHour);
  const double revenue = figures.interstitialRevenue + figures.rewardedRevenue + figures.bannerRevenue;
  dashboard::PlayerMetrics& totals = deltas.playerTotals[{cell, *figures.player}];
  totals.sessions += 1;
  totals.revenue += revenue;
  for (const auto& [level, plays] : figures.levels) totals.wins += static_cast<double>(plays.wins);
  if (first && day && *day >= *first && *day - *first <= dashboard::kLifetimeValueDays) {
    deltas.cohortRevenue[{firstDay, cell, *day - *first}] += revenue;
  }
  for (const auto& [level, plays] : figures.levels) {
    auto& [won, lost] = deltas.playerLevels[{cell, *figures.player, level}];
    won |= plays.wins > 0 ? 1 : 0;
    lost |= plays.losses > 0 ? 1 : 0;
  }
  return true;
}

// The days of a window, by day number, that any of `days` counts the player active in.
std::set<std::int64_t> Covered(const std::set<std::int64_t>& days, std::int64_t window) {
  std::set<std::int64_t> covered;
  for (const std::int64_t day : days) {
    for (std::int64_t d = day; d < day + window; ++d) covered.insert(d);
  }
  return covered;
}

// What a player's new days add to the players active over each window: the days their
// windows cover that the player's known days did not already. Only known days within a
// window of a new one can overlap, so that is all that is read, in whatever order the days
// arrived.
bool AddReach(SqlSession& sql, const Cell& cell, const std::string& player, const std::set<std::int64_t>& newDays,
              SummaryDeltas& deltas) {
  constexpr std::int64_t kWidest = std::ranges::max(dashboard::kReachWindows);
  SqlRows rows;
  if (!sql.Run("SELECT day FROM summary_player_days WHERE ab_group = $1 AND segment = $2 AND player = $3 AND day >= $4 "
               "AND day <= $5",
               {cell.group, cell.segment, player, dashboard::DayText(*newDays.begin() - kWidest + 1),
                dashboard::DayText(*newDays.rbegin() + kWidest - 1)},
               &rows)) {
    return false;
  }
  std::set<std::int64_t> known;
  for (const auto& row : rows) {
    const auto day = dashboard::DayNumber(row[0]);
    if (day && !newDays.contains(*day)) known.insert(*day);
  }
  std::set<std::int64_t> all = known;
  all.insert(newDays.begin(), newDays.end());
  for (const std::int64_t window : dashboard::kReachWindows) {
    const std::set<std::int64_t> before = Covered(known, window);
    std::optional<std::int64_t> runEnd;
    for (const std::int64_t day : Covered(all, window)) {
      if (before.contains(day)) continue;
      if (!runEnd || day != *runEnd) {
        if (runEnd) --deltas.reach[{dashboard::DayText(*runEnd), cell, window}];
        ++deltas.reach[{dashboard::DayText(day), cell, window}];
      }
      runEnd = day + 1;
    }
    if (runEnd) --deltas.reach[{dashboard::DayText(*runEnd), cell, window}];
  }
  return true;
}

// Whether each player was counted that day: the rows the insert returned are the new ones,
// and a new one is the player's return to the cohort of the first day seen.
bool WritePlayerDays(SqlSession& sql, SummaryDeltas& deltas) {
  std::vector<SqlValue> values;
  for (const auto& [key, firstDay] : deltas.playerDays) {
    const auto& [day, cell, player] = key;
    values.insert(values.end(), {day, cell.group, cell.segment, player});
  }
  SqlRows added;
  if (!RunRows(sql,
               {"INSERT INTO summary_player_days (day, ab_group, segment, player)", 4,
                " ON CONFLICT (day, ab_group, segment, player) DO NOTHING RETURNING day, ab_group, segment, player"},
               values, &added)) {
    return false;
  }
  std::map<std::pair<Cell, std::string>, std::set<std::int64_t>> newDays;  // cell, player
  for (const auto& row : added) {
    const Cell cell{row[1], row[2]};
    ++deltas.dayPlayers[{row[0], cell}];
    const auto day = dashboard::DayNumber(row[0]);
    if (!day) continue;
    newDays[{cell, row[3]}].insert(*day);
    const auto found = deltas.playerDays.find({row[0], cell, row[3]});
    const auto first = found == deltas.playerDays.end() ? std::nullopt : dashboard::DayNumber(found->second);
    if (!first) continue;
    const std::int64_t offset = *day - *first;
    if (offset == 0 || std::ranges::find(dashboard::kRetentionDays, offset) != std::end(dashboard::kRetentionDays)) {
      ++deltas.cohorts[{found->second, cell, offset}];
    }
  }
  for (const auto& [who, days] : newDays) {
    if (!AddReach(sql, who.first, who.second, days, deltas)) return false;
  }
  return true;
}

// A level a player meets for the first time is written with its flags at once; a known one
// gets a flag only by a conditional update, so that of two sessions meeting one player's first
// win at once only one counts it.
bool WritePlayerLevels(SqlSession& sql, SummaryDeltas& deltas) {
  std::vector<SqlValue> values;
  for (const auto& [key, flags] : deltas.playerLevels) {
    const auto& [cell, player, level] = key;
    values.insert(values.end(), {cell.group, cell.segment, player, level, flags.first, flags.second});
  }
  SqlRows added;
  if (!RunRows(sql,
               {"INSERT INTO summary_player_levels (ab_group, segment, player, level, won, lost)", 6,
                " ON CONFLICT (ab_group, segment, player, level) DO NOTHING RETURNING ab_group, segment, player, level"},
               values, &added)) {
    return false;
  }
  std::set<std::tuple<Cell, std::string, std::int64_t>> isNew;
  for (const auto& row : added) isNew.emplace(Cell{row[0], row[1]}, row[2], IntColumn(row[3]));
  for (const auto& [key, flags] : deltas.playerLevels) {
    const auto& [cell, player, level] = key;
    LevelPlayerDeltas& counted = deltas.levelPlayers[{level, cell}];
    if (isNew.contains(key)) {
      ++counted.started;
      counted.won += flags.first;
      counted.lost += flags.second;
      continue;
    }
    const std::initializer_list<SqlValue> row = {cell.group, cell.segment, player, level};
    if (flags.first) {
      if (!sql.Run("UPDATE summary_player_levels SET won = 1 WHERE ab_group = $1 AND segment = $2 AND player = $3 "
                   "AND level = $4 AND won = 0",
                   row)) {
        return false;
      }
      counted.won += sql.Changes();
    }
    if (flags.second) {
      if (!sql.Run("UPDATE summary_player_levels SET lost = 1 WHERE ab_group = $1 AND segment = $2 AND player = $3 "
                   "AND level = $4 AND lost = 0",
                   row)) {
        return false;
      }
      counted.lost += sql.Changes();
    }
  }
  return true;
}

// The sums and sums of squares of each player's totals, per cell, are what means and their
// spread are read from; the upsert returns a player's new totals, and the old ones are those
// less what the batch added.
bool WritePlayerTotals(SqlSession& sql, SummaryDeltas& deltas) {
  std::vector<SqlValue> values;
  for (const auto& [who, added] : deltas.playerTotals) {
    values.insert(values.end(), {who.first.group, who.first.segment, who.second, added.sessions, added.revenue,
                                 added.wins});
  }
  SqlRows totals;
  if (!RunRows(sql,
               {"INSERT INTO summary_player_totals (ab_group, segment, player, sessions, revenue, wins)", 6,
                " ON CONFLICT (ab_group, segment, player) DO UPDATE SET sessions = summary_player_totals.sessions + "
                "excluded.sessions, revenue = summary_player_totals.revenue + excluded.revenue, wins = "
                "summary_player_totals.wins + excluded.wins RETURNING ab_group, segment, player, sessions, revenue, "
                "wins"},
               values, &totals)) {
    return false;
  }
  for (const auto& row : totals) {
    const Cell cell{row[0], row[1]};
    const auto found = deltas.playerTotals.find({cell, row[2]});
    if (found == deltas.playerTotals.end()) continue;
    const double now[] = {RealColumn(row[3]), RealColumn(row[4]), RealColumn(row[5])};
    const double added[] = {found->second.sessions, found->second.revenue, found->second.wins};
    for (std::size_t m = 0; m < std::size(dashboard::kPlayerMetricNames); ++m) {
      const double before = now[m] - added[m];
      dashboard::MetricMoments& moments = deltas.moments[{cell, dashboard::kPlayerMetricNames[m]}];
      moments.sum += added[m];
      moments.sumOfSquares += now[m] * now[m] - before * before;
    }
  }
  return true;
}

bool AddSession(SqlSession& sql, const dashboard::SessionFigures& figures, std::int64_t bodyBytes,
                SummaryDeltas& deltas) {
  const std::string day = figures.halfHour.substr(0, 10);
  for (const Cell& cell : CellsOf(figures)) {
    if (figures.player && !AddPlayer(sql, figures, cell, deltas)) return false;
    for (const auto& [level, plays] : figures.levels) {
      dashboard::LevelFigures& sum = deltas.levelPlays[{level, cell}];
      sum.plays += plays.plays;
      sum.wins += plays.wins;
      sum.losses += plays.losses;
      sum.finished += plays.finished;
      sum.finishedMs += plays.finishedMs;
    }
    ++deltas.lengths[{day, cell, figures.lengthFromMinutes}];
    ++deltas.seconds[{day, cell, figures.lengthIsRealTime ? 1 : 0, dashboard::LengthFromSeconds(figures.lengthSeconds)}];
  }
  HourDeltas& hour =
      deltas.halfHours[{figures.halfHour, figures.group, figures.abVersion, figures.appVersion, figures.platform}];
  ++hour.sessions;
  hour.bytes += bodyBytes;
  hour.playtimeMs += figures.playtimeMs;
  hour.interstitials += figures.interstitials;
  hour.interstitialRevenue += figures.interstitialRevenue;
  hour.rewarded += figures.rewarded;
  hour.rewardedRevenue += figures.rewardedRevenue;
  hour.bannerRevenue += figures.bannerRevenue;
  if (figures.fpsAds) {
    ++hour.fpsAdsSessions;
    hour.fpsAdsSum += *figures.fpsAds;
    hour.fpsAdsLowest = std::min(hour.fpsAdsLowest, *figures.fpsAds);
  }
  if (figures.fpsNoAds) {
    ++hour.fpsNoAdsSessions;
    hour.fpsNoAdsSum += *figures.fpsNoAds;
    hour.fpsNoAdsLowest = std::min(hour.fpsNoAdsLowest, *figures.fpsNoAds);
  }
  return true;
}

bool Add(SqlSession& sql, const dashboard::Extraction& extraction, std::int64_t bodyBytes, SummaryDeltas& deltas) {
  if (extraction.figures && !AddSession(sql, *extraction.figures, bodyBytes, deltas)) return false;
  for (const std::string& member : extraction.leftOut) ++deltas.leftOut[member];
  return true;
}

// In the tables' lock order (see the header), each by ascending key.
bool Write(SqlSession& sql, SummaryDeltas& deltas) {
  if (!WritePlayerDays(sql, deltas) || !WritePlayerLevels(sql, deltas) || !WritePlayerTotals(sql, deltas)) {
    return false;
  }
  std::vector<SqlValue> values;
  const auto write = [&](const RowsStatement& statement) {
    const bool done = RunRows(sql, statement, values);
    values.clear();
    return done;
  };
  for (const auto& [key, count] : deltas.dayPlayers) {
    values.insert(values.end(), {key.first, key.second.group, key.second.segment, count});
  }
  if (!write(AddTo("summary_day_players", {"day", "ab_group", "segment"}, {"players"}))) return false;
  for (const auto& [key, count] : deltas.cohorts) {
    const auto& [first, cell, offset] = key;
    values.insert(values.end(), {first, cell.group, cell.segment, offset, count});
  }
  if (!write(AddTo("summary_cohorts", {"first_day", "ab_group", "segment", "day_offset"}, {"players"}))) return false;
  for (const auto& [key, change] : deltas.reach) {
    const auto& [day, cell, window] = key;
    if (change != 0) values.insert(values.end(), {day, cell.group, cell.segment, window, change});
  }
  if (!write(AddTo("summary_reach", {"day", "ab_group", "segment", "window_days"}, {"players"}))) return false;
  for (const auto& [key, revenue] : deltas.cohortRevenue) {
    const auto& [first, cell, offset] = key;
    values.insert(values.end(), {first, cell.group, cell.segment, offset, revenue});
  }
  if (!write(AddTo("summary_cohort_revenue", {"first_day", "ab_group", "segment", "day_offset"}, {"revenue"}))) {
    return false;
  }
  for (const auto& [cell, count] : deltas.groupPlayers) values.insert(values.end(), {cell.group, cell.segment, count});
  if (!write(AddTo("summary_group_players", {"ab_group", "segment"}, {"players"}))) return false;
  for (const auto& [key, m] : deltas.moments) {
    values.insert(values.end(), {key.first.group, key.first.segment, key.second, m.sum, m.sumOfSquares});
  }
  if (!write(AddTo("summary_group_moments", {"ab_group", "segment", "metric"}, {"total", "squares"}))) return false;
  for (const auto& [key, sum] : deltas.levelPlays) {
    values.insert(values.end(), {key.first, key.second.group, key.second.segment, sum.plays, sum.wins, sum.losses,
                                 sum.finished, sum.finishedMs});
  }
  if (!write(AddTo("summary_level_plays", {"level", "ab_group", "segment"},
                   {"plays", "wins", "losses", "finished", "finished_ms"}))) {
    return false;
  }
  for (const auto& [key, d] : deltas.levelPlayers) {
    if (d.started == 0 && d.won == 0 && d.lost == 0 && d.stopped == 0) continue;
    values.insert(values.end(),
                  {key.first, key.second.group, key.second.segment, d.started, d.won, d.lost, d.stopped});
  }
  if (!write(AddTo("summary_level_players", {"level", "ab_group", "segment"}, {"started", "won", "lost", "stopped"}))) {
    return false;
  }
  for (const auto& [who, last] : deltas.lastSeen) {
    if (last.levelBefore && !last.dayBefore.empty()) --deltas.levelStops[{*last.levelBefore, who.first, last.dayBefore}];
    if (last.levelAfter) ++deltas.levelStops[{*last.levelAfter, who.first, last.dayAfter}];
  }
  for (const auto& [key, change] : deltas.levelStops) {
    const auto& [level, cell, day] = key;
    if (change != 0) values.insert(values.end(), {level, cell.group, cell.segment, day, change});
  }
  if (!write(AddTo("summary_level_stops", {"level", "ab_group", "segment", "last_day"}, {"players"}))) return false;
  for (const auto& [key, count] : deltas.lengths) {
    const auto& [day, cell, bucket] = key;
    values.insert(values.end(), {day, cell.group, cell.segment, bucket, count});
  }
  if (!write(AddTo("summary_lengths", {"day", "ab_group", "segment", "from_minutes"}, {"sessions"}))) return false;
  for (const auto& [key, count] : deltas.seconds) {
    const auto& [day, cell, realTime, from] = key;
    values.insert(values.end(), {day, cell.group, cell.segment, realTime, from, count});
  }
  if (!write(AddTo("summary_session_seconds", {"day", "ab_group", "segment", "real_time", "from_seconds"},
                   {"sessions"}))) {
    return false;
  }
  for (const auto& [member, count] : deltas.leftOut) values.insert(values.end(), {member, count});
  if (!write(AddTo("summary_left_out", {"member"}, {"left_out"}))) return false;
  for (const auto& [key, h] : deltas.halfHours) {
    const auto& [halfHour, group, abVersion, appVersion, platform] = key;
    values.insert(values.end(), {halfHour, group, abVersion, appVersion, platform, h.sessions, h.bytes, h.playtimeMs,
                                 h.interstitials, h.interstitialRevenue, h.rewarded, h.rewardedRevenue,
                                 h.bannerRevenue, h.fpsAdsSessions, h.fpsAdsSum, h.fpsAdsLowest, h.fpsNoAdsSessions,
                                 h.fpsNoAdsSum, h.fpsNoAdsLowest});
  }
  return write(AddHalfHour());
}

const std::vector<std::string>& SummaryTables() {
  static const std::vector<std::string> tables = {
      "summary_players",         "summary_group_players",  "summary_player_days",    "summary_day_players",
      "summary_player_totals",   "summary_group_moments",  "summary_cohorts",        "summary_reach",
      "summary_cohort_revenue",  "summary_player_levels",  "summary_level_plays",    "summary_level_players",
      "summary_level_stops",     "summary_lengths",        "summary_session_seconds", "summary_left_out",
      "summary_half_hours"};
  return tables;
}

// Tables an older collector kept that this one has folded into others.
constexpr const char* kRetiredTables[] = {"summary_hours", "summary_banner_revenue"};

}  // namespace

std::string SummarySegment(CellGroups groups, const std::optional<std::string>& appVersion,
                           const std::string& platform) {
  // The platform is digits or empty, so the first '|' ends it and the version may hold anything.
  return std::string(groups == CellGroups::All ? "*" : "g") + platform + "|" + (appVersion ? "=" + *appVersion : "*");
}

const std::vector<std::string>& SummarySchema() {
  // BIGINT and DOUBLE PRECISION: SQLite reads them as its INTEGER and REAL.
  static const std::vector<std::string> schema = {
      "CREATE TABLE IF NOT EXISTS summary_half_hours (half_hour TEXT NOT NULL, ab_group TEXT NOT NULL, ab_version TEXT "
      "NOT NULL, app_version TEXT NOT NULL, platform TEXT NOT NULL, sessions BIGINT NOT NULL, bytes BIGINT NOT NULL, "
      "playtime_ms DOUBLE PRECISION NOT NULL, interstitials BIGINT NOT NULL, interstitial_revenue DOUBLE PRECISION NOT "
      "NULL, rewarded BIGINT NOT NULL, rewarded_revenue DOUBLE PRECISION NOT NULL, banner_revenue DOUBLE PRECISION NOT "
      "NULL, fps_ads_sessions BIGINT NOT NULL, fps_ads_sum DOUBLE PRECISION NOT NULL, fps_ads_lowest DOUBLE PRECISION "
      "NOT NULL, fps_no_ads_sessions BIGINT NOT NULL, fps_no_ads_sum DOUBLE PRECISION NOT NULL, fps_no_ads_lowest "
      "DOUBLE PRECISION NOT NULL, PRIMARY KEY (half_hour, ab_group, ab_version, app_version, platform))",
      "CREATE TABLE IF NOT EXISTS summary_lengths (day TEXT NOT NULL, ab_group TEXT NOT NULL, segment TEXT NOT NULL, "
      "from_minutes BIGINT NOT NULL, sessions BIGINT NOT NULL, PRIMARY KEY (segment, day, ab_group, from_minutes))",
      "CREATE TABLE IF NOT EXISTS summary_players (ab_group TEXT NOT NULL, segment TEXT NOT NULL, player TEXT NOT NULL, "
      "first_half_hour TEXT NOT NULL, last_level BIGINT, PRIMARY KEY (ab_group, segment, player))",
      "CREATE TABLE IF NOT EXISTS summary_group_players (ab_group TEXT NOT NULL, segment TEXT NOT NULL, players BIGINT "
      "NOT NULL, PRIMARY KEY (ab_group, segment))",
      "CREATE TABLE IF NOT EXISTS summary_player_days (day TEXT NOT NULL, ab_group TEXT NOT NULL, segment TEXT NOT "
      "NULL, player TEXT NOT NULL, PRIMARY KEY (day, ab_group, segment, player))",
      "CREATE TABLE IF NOT EXISTS summary_day_players (day TEXT NOT NULL, ab_group TEXT NOT NULL, segment TEXT NOT "
      "NULL, players BIGINT NOT NULL, PRIMARY KEY (segment, day, ab_group))",
      // A player's days near a new one are what the active players over a window are moved by.
      "CREATE INDEX IF NOT EXISTS summary_player_days_by_player ON summary_player_days (ab_group, segment, player, "
      "day)",
      "CREATE TABLE IF NOT EXISTS summary_cohorts (first_day TEXT NOT NULL, ab_group TEXT NOT NULL, segment TEXT NOT "
      "NULL, day_offset BIGINT NOT NULL, players BIGINT NOT NULL, PRIMARY KEY (segment, first_day, ab_group, "
      "day_offset))",
      "CREATE TABLE IF NOT EXISTS summary_reach (day TEXT NOT NULL, ab_group TEXT NOT NULL, segment TEXT NOT NULL, "
      "window_days BIGINT NOT NULL, players BIGINT NOT NULL, PRIMARY KEY (segment, day, ab_group, window_days))",
      "CREATE TABLE IF NOT EXISTS summary_player_totals (ab_group TEXT NOT NULL, segment TEXT NOT NULL, player TEXT NOT "
      "NULL, sessions DOUBLE PRECISION NOT NULL, revenue DOUBLE PRECISION NOT NULL, wins DOUBLE PRECISION NOT NULL, "
      "PRIMARY KEY (ab_group, segment, player))",
      "CREATE TABLE IF NOT EXISTS summary_group_moments (ab_group TEXT NOT NULL, segment TEXT NOT NULL, metric TEXT NOT "
      "NULL, total DOUBLE PRECISION NOT NULL, squares DOUBLE PRECISION NOT NULL, PRIMARY KEY (segment, ab_group, "
      "metric))",
      "CREATE TABLE IF NOT EXISTS summary_cohort_revenue (first_day TEXT NOT NULL, ab_group TEXT NOT NULL, segment "
      "TEXT NOT NULL, day_offset BIGINT NOT NULL, revenue DOUBLE PRECISION NOT NULL, PRIMARY KEY (segment, first_day, "
      "ab_group, day_offset))",
      "CREATE TABLE IF NOT EXISTS summary_session_seconds (day TEXT NOT NULL, ab_group TEXT NOT NULL, segment TEXT NOT "
      "NULL, real_time BIGINT NOT NULL, from_seconds BIGINT NOT NULL, sessions BIGINT NOT NULL, PRIMARY KEY (segment, "
      "day, ab_group, real_time, from_seconds))",
      "CREATE TABLE IF NOT EXISTS summary_player_levels (ab_group TEXT NOT NULL, segment TEXT NOT NULL, player TEXT NOT "
      "NULL, level BIGINT NOT NULL, won BIGINT NOT NULL, lost BIGINT NOT NULL, PRIMARY KEY (ab_group, segment, player, "
      "level))",
      "CREATE TABLE IF NOT EXISTS summary_level_plays (level BIGINT NOT NULL, ab_group TEXT NOT NULL, segment TEXT NOT "
      "NULL, plays BIGINT NOT NULL, wins BIGINT NOT NULL, losses BIGINT NOT NULL, finished BIGINT NOT NULL, "
      "finished_ms DOUBLE PRECISION NOT NULL, PRIMARY KEY (segment, level, ab_group))",
      "CREATE TABLE IF NOT EXISTS summary_level_players (level BIGINT NOT NULL, ab_group TEXT NOT NULL, segment TEXT "
      "NOT NULL, started BIGINT NOT NULL, won BIGINT NOT NULL, lost BIGINT NOT NULL, stopped BIGINT NOT NULL, PRIMARY "
      "KEY (segment, level, ab_group))",
      "CREATE TABLE IF NOT EXISTS summary_level_stops (level BIGINT NOT NULL, ab_group TEXT NOT NULL, segment TEXT NOT "
      "NULL, last_day TEXT NOT NULL, players BIGINT NOT NULL, PRIMARY KEY (segment, level, ab_group, last_day))",
      "CREATE TABLE IF NOT EXISTS summary_left_out (member TEXT NOT NULL PRIMARY KEY, left_out BIGINT NOT NULL)",
  };
  return schema;
}

bool SummaryLayoutIsCurrent(SqlSession& sql) {
  return sql.Run("SELECT segment FROM summary_players WHERE 1 = 0", {}) &&
         sql.Run("SELECT half_hour FROM summary_half_hours WHERE 1 = 0", {});
}

bool StoreSessions(SqlSession& sql, std::vector<PendingSession*> batch) {
  // By player, so that two collectors' batches lock the same players' rows in the same order;
  // stable, so that one player's sessions still count in arrival order.
  std::stable_sort(batch.begin(), batch.end(), [](const PendingSession* a, const PendingSession* b) {
    const auto& fa = a->figures.figures;
    const auto& fb = b->figures.figures;
    return std::tie(fa ? fa->group : kNoFigures, fa && fa->player ? *fa->player : kNoFigures) <
           std::tie(fb ? fb->group : kNoFigures, fb && fb->player ? *fb->player : kNoFigures);
  });
  std::vector<SqlValue> values;
  for (const PendingSession* pending : batch) values.insert(values.end(), {pending->key, pending->receivedAt, pending->body});
  SqlRows inserted;
  if (!RunRows(sql,
               {"INSERT INTO sessions (session_key, received_at, body)", 3,
                " ON CONFLICT (session_key) DO NOTHING RETURNING session_key"},
               values, &inserted)) {
    return false;
  }
  // The first of a key sent twice in the batch is the one stored.
  std::set<std::string> isNew;
  for (const auto& row : inserted) isNew.insert(row[0]);
  SummaryDeltas deltas;
  for (PendingSession* pending : batch) {
    pending->stored = isNew.erase(pending->key) > 0;
    if (*pending->stored && !Add(sql, pending->figures, static_cast<std::int64_t>(pending->body.size()), deltas)) {
      return false;
    }
  }
  return Write(sql, deltas);
}

bool RebuildSummaryTables(SqlSession& sql) {
  for (const std::string& table : SummaryTables()) {
    if (!sql.Run("DROP TABLE IF EXISTS " + table, {})) return false;
  }
  for (const char* table : kRetiredTables) {
    if (!sql.Run(std::string("DROP TABLE IF EXISTS ") + table, {})) return false;
  }
  for (const std::string& statement : SummarySchema()) {
    if (!sql.Run(statement, {})) return false;
  }
  return true;
}

std::optional<std::pair<std::int64_t, std::int64_t>> SummarisedBytes(SqlSession& sql, const std::string& day) {
  SqlRows rows;
  if (!sql.Run("SELECT COALESCE(SUM(bytes), 0), COALESCE(SUM(CASE WHEN half_hour >= $1 THEN bytes ELSE 0 END), 0) "
               "FROM summary_half_hours",
               {day}, &rows) ||
      rows.size() != 1) {
    return std::nullopt;
  }
  return std::pair{IntColumn(rows[0][0]), IntColumn(rows[0][1])};
}

std::optional<std::int64_t> ReExtractSummaries(SqlSession& sql) {
  if (!RebuildSummaryTables(sql)) return std::nullopt;
  std::int64_t after = 0;
  std::int64_t count = 0;
  for (;;) {
    SqlRows rows;
    if (!sql.Run("SELECT id, received_at, body FROM sessions WHERE id > $1 ORDER BY id LIMIT $2",
                 {after, kReExtractPage}, &rows)) {
      return std::nullopt;
    }
    if (rows.empty()) return count;
    SummaryDeltas deltas;
    for (const auto& r : rows) {
      const auto bytes = static_cast<std::int64_t>(r[2].size());
      if (!Add(sql, dashboard::ExtractFigures(r[1], std::string_view(r[2])), bytes, deltas)) return std::nullopt;
      after = IntColumn(r[0]);
      ++count;
    }
    if (!Write(sql, deltas)) return std::nullopt;
  }
}

}  // namespace Orvane
