/*
 * Builds the tables of daily activity, level shares, retention and lifetime value from the
 * summaries, which are only read. Records are first added up in maps keyed by day or level and
 * group, so several records for one key merge, and the rows are then made from those sums. The two
 * cohort tables share CohortsOf, for cohort sizes and the latest day, and AddTriangle, for the
 * rows and their empty cells; they differ in the function that gives a cell its value.
 */
#include "tools/dashboard/player_tables.h"

#include <algorithm>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <tuple>

#include "tools/dashboard/calendar_days.h"

namespace dashboard {
namespace {

// Converting before the division keeps the fraction, as 3 / 4 in integers would be 0. A whole of
// zero gives 0 instead of a NaN or an infinity.
double Ratio(std::int64_t part, std::int64_t whole) {
  return whole ? static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

// `sessions` and `daily` are summed straight from the day totals; `weekly` and `monthly` stay 0
// until the later pass over the reach changes.
struct DayPlayers {
  std::int64_t sessions = 0, daily = 0, weekly = 0, monthly = 0;
};

// Each group's days and every group's together, as the summaries count them: a device seen in
// two groups (none before its test gave it one, then its own) is one of all players.
std::map<std::pair<std::string, std::string>, DayPlayers> PlayersByDay(const Summaries& summaries) {
  // The day is the first part of the key, so walking the map goes forward in time, which the
  // single pass over the changes below depends on.
  std::map<std::pair<std::string, std::string>, DayPlayers> days;
  for (const DayTotals& d : summaries.days) {
    DayPlayers& day = days[{d.day, d.group}];
    day.sessions += d.sessions;
    day.daily += d.players;
  }
  // The changes summed up to each day, in day order, give that day's players over a window.
  std::vector<ReachChange> reach = summaries.reach;
  // Sorting by day alone is enough: a day's changes are all added before its totals are read, so
  // their order within the day has no effect.
  std::sort(reach.begin(), reach.end(),
            [](const ReachChange& a, const ReachChange& b) { return a.day < b.day; });
  // The sums are never reset. Changes of +5 on the 1st and -2 on the 8th give 5 from the 1st to
  // the 7th and 3 from the 8th on.
  std::map<std::pair<std::string, std::int64_t>, std::int64_t> running;  // group, window
  auto next = reach.begin();
  for (auto& [key, counts] : days) {  // in day order
    // `next` only moves forward, so a change is added once. One dated on a day without totals is
    // picked up by the next day that has them.
    for (; next != reach.end() && next->day <= key.first; ++next) {
      running[{next->group, next->windowDays}] += next->players;
    }
    // A group without changes for a window reads as 0 here.
    counts.weekly = running[{key.second, 7}];
    counts.monthly = running[{key.second, 30}];
  }
  return days;
}

}  // namespace

StatTable ActivePlayers(const Summaries& summaries) {
  StatTable table{"players",
                  "Active players: seen that day, over the 7 and 30 days ending on it, the day's share of the "
                  "month's (stickiness), and sessions per player that day",
                  {"day", "group", "dau", "wau", "mau", "dau_per_mau", "sessions_per_player"},
                  {"dau", "wau", "mau", "dau_per_mau", "sessions_per_player"},
                  {}};
  for (const auto& [key, d] : PlayersByDay(summaries)) {
    table.rows.push_back({key.first, key.second, d.daily, d.weekly, d.monthly, Ratio(d.daily, d.monthly),
                          Ratio(d.sessions, d.daily)});
  }
  return table;
}

namespace {

// The cohorts' sizes, and the latest day seen, that both triangles are drawn from.
struct Cohorts {
  std::map<std::pair<std::string, std::string>, std::int64_t> players;  // first day, group
  std::optional<std::int64_t> lastDay;
};

Cohorts CohortsOf(const Summaries& summaries) {
  Cohorts cohorts;
  for (const DayTotals& d : summaries.days) {
    // The first readable day is compared with itself and so starts the maximum. Days that cannot
    // be read are passed over, and without a readable one `lastDay` stays empty.
    if (const auto day = DayNumber(d.day)) cohorts.lastDay = std::max(cohorts.lastDay.value_or(*day), *day);
  }
  for (const CohortReturn& c : summaries.cohorts) {
    // The players at offset 0 are the cohort's size. A cohort with no such record gets no row in
    // either triangle, whatever its later offsets hold.
    if (c.dayOffset != 0) continue;
    cohorts.players[{c.firstDay, c.group}] += c.players;
  }
  return cohorts;
}

// A row per cohort and group, a cell per day after the first: `valueAt(cohort, group, days,
// players)`, or empty where the latest day seen has not reached it.
template <typename ValueAt>
void AddTriangle(StatTable& table, const Cohorts& cohorts, std::span<const std::int64_t> days, ValueAt valueAt) {
  for (const auto& [key, players] : cohorts.players) {
    const auto& [cohort, group] = key;
    std::vector<Cell> row = {cohort, group, players};
    const auto first = DayNumber(cohort);
    for (const std::int64_t after : days) {
      // With a first day numbered 100 and a latest day of 107, the cell for 7 days later is filled
      // and the one for 14 stays empty. Both optionals are tested before they are dereferenced.
      if (!first || !cohorts.lastDay || *first + after > *cohorts.lastDay) {
        // An empty cell says the day has not come; a 0 says it has come and nothing was counted.
        row.emplace_back(std::string());
      } else {
        row.emplace_back(valueAt(cohort, group, after, players));
      }
    }
    table.rows.push_back(std::move(row));
  }
}

}  // namespace

StatTable LevelShares(const Summaries& summaries) {
  constexpr std::int64_t kStillPlayingDays = 3;
  StatTable table{"level_shares",
                  "Level funnel in shares of the players who started any level: reached, won, and left at each "
                  "level; players last seen in the latest 3 days are counted apart as still playing",
                  {"level", "group", "reached_pct", "won_pct", "left_pct", "still_playing"},
                  {"reached_pct", "won_pct", "left_pct"},
                  {}};
  const std::optional<std::int64_t> lastDay = CohortsOf(summaries).lastDay;
  std::map<std::string, std::int64_t> starters;
  std::map<std::pair<std::int64_t, std::string>, std::pair<std::int64_t, std::int64_t>> stops;  // left, still playing
  for (const LevelStops& s : summaries.levelStops) {
    // Summed over levels and last days, a group's stops make the one denominator for all its
    // percentages, so the rows of different levels compare directly.
    starters[s.group] += s.players;
    const auto day = DayNumber(s.lastDay);
    // With a latest day of 100, players last seen on 98, 99 or 100 are still playing and those of
    // 97 have left. A last day that cannot be read counts as left.
    const bool recent = day && lastDay && *day > *lastDay - kStillPlayingDays;
    auto& [left, playing] = stops[{s.level, s.group}];
    (recent ? playing : left) += s.players;
  }
  for (const LevelPlayers& l : summaries.levelPlayers) {
    if (l.started == 0) continue;
    const std::int64_t all = starters[l.group];
    // A level where nobody stopped gets a pair of zeros from the map.
    const auto& [left, playing] = stops[{l.level, l.group}];
    // With 80 starters, a level started by 40 has a reached share of 50. The last cell is a number
    // of players, not a percentage.
    table.rows.push_back({l.level, l.group, 100 * Ratio(l.started, all), 100 * Ratio(l.won, all),
                          100 * Ratio(left, all), playing});
  }
  // Up to here the rows follow the order of the summaries; this puts them by level, then group.
  std::sort(table.rows.begin(), table.rows.end(), [](const std::vector<Cell>& a, const std::vector<Cell>& b) {
    return std::tie(a[0], a[1]) < std::tie(b[0], b[1]);
  });
  return table;
}

StatTable Retention(const Summaries& summaries) {
  StatTable table{"retention",
                  "Retention: of the players first seen on a day (the cohort), the share seen again 1, 3, 7, 14 "
                  "and 30 days later; empty where that day has not come yet",
                  {"cohort", "group", "players", "d1", "d3", "d7", "d14", "d30"},
                  {},
                  {}};
  std::map<std::tuple<std::string, std::string, std::int64_t>, std::int64_t> returns;  // cohort, group, offset
  for (const CohortReturn& c : summaries.cohorts) {
    returns[{c.firstDay, c.group, c.dayOffset}] += c.players;
  }
  // The days must match the columns d1 to d30 in number and order, as cells are appended by
  // position.
  AddTriangle(table, CohortsOf(summaries), kRetentionDays,
              [&](const std::string& cohort, const std::string& group, std::int64_t after, std::int64_t players) {
                const auto back = returns.find({cohort, group, after});
                // AddTriangle asks only for days already reached, so a missing record really means
                // that nobody returned: 0.
                return Ratio(back == returns.end() ? 0 : back->second, players);
              });
  return table;
}

StatTable LifetimeValue(const Summaries& summaries) {
  // Must follow the order of the columns d0 to d30, and no entry may exceed kLifetimeValueDays,
  // because the sum below indexes up to it.
  static constexpr std::int64_t kDays[] = {0, 1, 3, 7, 14, 30};
  StatTable table{"ltv",
                  "Lifetime value: ad revenue per player of a cohort from its first day up to 0, 1, 3, 7, 14 and 30 "
                  "days later; empty where that day has not come yet",
                  {"cohort", "group", "players", "d0", "d1", "d3", "d7", "d14", "d30"},
                  {},
                  {}};
  std::map<std::pair<std::string, std::string>, std::vector<double>> byDay;  // cohort, group: revenue per offset
  for (const CohortRevenue& c : summaries.cohortRevenue) {
    // Offsets outside the range have no slot in the vector; a negative one would turn into a huge
    // index.
    if (c.dayOffset < 0 || c.dayOffset > kLifetimeValueDays) continue;
    std::vector<double>& days = byDay[{c.firstDay, c.group}];
    // Only the first record of a cohort makes the slots, all zero; later calls change nothing.
    days.resize(kLifetimeValueDays + 1);
    days[static_cast<std::size_t>(c.dayOffset)] += c.revenue;
  }
  AddTriangle(table, CohortsOf(summaries), kDays,
              [&](const std::string& cohort, const std::string& group, std::int64_t after, std::int64_t players) {
                const auto found = byDay.find({cohort, group});
                if (found == byDay.end()) return 0.0;
                double sum = 0;
                // Cumulative, both ends included: for 10 players, revenue of 2.0 on day 0 and 1.0
                // on day 2 gives 0.2 for d0 and d1, and 0.3 for d3.
                for (std::int64_t d = 0; d <= after; ++d) sum += found->second[static_cast<std::size_t>(d)];
                return players ? sum / static_cast<double>(players) : 0.0;
              });
  return table;
}

}  // namespace dashboard
