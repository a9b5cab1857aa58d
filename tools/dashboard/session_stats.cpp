/*
 * Turns the added-up summaries into the list of tables the dashboard shows. Each builder here
 * fills a StatTable with a name, a title, column names and the columns to chart, copies or derives
 * one row per summary record or key, and sorts the rows before returning. Tables runs these
 * builders together with those from the included player and A/B headers, and the order of its list
 * is the order of the result. The builders share no mutable state and only read the summaries, so
 * none depends on another having run. Cells are matched to column names by position, so a row's
 * values and the column list have to change together.
 */
#include "tools/dashboard/session_stats.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <cstdint>
#include <string>
#include <utility>

#include "tools/dashboard/ab_tables.h"
#include "tools/dashboard/player_tables.h"
#include "tools/dashboard/session_figures.h"

namespace dashboard {
namespace {

// Rows by their axis value, then group, as the charts read them.
void SortRows(StatTable& table) {
  // Every row needs at least two cells, since both key columns are read unchecked. Cells compare
  // as variants: integers compare as numbers, so level 10 follows level 9, and days written as
  // "2026-12-23" sort by date even as text. A key column that mixed types would be ordered by type
  // first.
  std::sort(table.rows.begin(), table.rows.end(), [](const std::vector<Cell>& a, const std::vector<Cell>& b) {
    return std::tie(a[kAxisColumn], a[kGroupColumn]) < std::tie(b[kAxisColumn], b[kGroupColumn]);
  });
}

// An empty count gives 0 rather than a division by zero, so a 0 in a mean column can also mean
// that there was nothing to average.
double Mean(double sum, std::int64_t count) { return count ? sum / static_cast<double>(count) : 0.0; }

// Documents left out as a whole are stored among the per-member counts under a reserved member
// name. The first match is taken, and no match means 0.
std::int64_t WholeDocumentsLeftOut(const Summaries& summaries) {
  for (const LeftOutCount& count : summaries.leftOut) {
    if (count.member == kWholeDocument) return count.values;
  }
  return 0;
}

// Shares its name with the table builder below; the argument type picks between them. Both the
// overview and the daily revenue table add up the formats here, so their totals agree.
double Revenue(const DayTotals& d) { return d.interstitialRevenue + d.rewardedRevenue + d.bannerRevenue; }

StatTable Overview(const Summaries& summaries) {
  StatTable table{"overview", "Sessions, players, play time and ad revenue (all formats, and per player) by group",
                  {"scope", "group", "sessions", "players", "playtime_hours", "revenue", "revenue_per_player"}, {}, {}};
  // Group totals carry no revenue, so it is summed from the days first. A group without any day
  // gets 0 when it is looked up below.
  std::map<std::string, double> revenue;
  for (const DayTotals& d : summaries.days) revenue[d.group] += Revenue(d);
  for (const GroupTotals& g : summaries.groups) {
    // With a date range set, the player count still covers all time, so dividing the range's
    // revenue by it would mislead. Both player cells are left as empty text instead of a figure.
    if (summaries.datesCut) {
      table.rows.push_back({std::string("dates"), g.group, g.sessions, std::string(), g.playtimeMs / 3'600'000.0,
                            revenue[g.group], std::string()});
    } else {
      // Milliseconds to hours: 5,400,000 ms gives 1.5.
      table.rows.push_back({std::string("all"), g.group, g.sessions, g.players, g.playtimeMs / 3'600'000.0,
                            revenue[g.group], Mean(revenue[g.group], g.players)});
    }
  }
  SortRows(table);
  // The row appears only when the count is not zero. Its "sessions" cell counts documents, which
  // belong to no group's totals above.
  if (const std::int64_t unreadable = WholeDocumentsLeftOut(summaries)) {
    table.rows.push_back(
        {std::string("unreadable"), std::string(kNoGroup), unreadable, std::int64_t{0}, 0.0, 0.0, 0.0});
  }
  return table;
}

StatTable Daily(const Summaries& summaries) {
  StatTable table{"daily", "Sessions and players per day", {"day", "group", "sessions", "players"},
                  {"sessions", "players"}, {}};
  for (const DayTotals& d : summaries.days) table.rows.push_back({d.day, d.group, d.sessions, d.players});
  SortRows(table);
  return table;
}

// Players, not plays: a player who loses a level five times counts once in "lost", which is
// what tells a designer how many people a level stops.
StatTable Funnel(const Summaries& summaries) {
  StatTable table{"funnel", "Level funnel: players who started, won, lost at least once, and stopped at each level",
                  {"level", "group", "started", "won", "lost", "stopped"}, {"started", "won", "lost", "stopped"}, {}};
  for (const LevelPlayers& l : summaries.levelPlayers) {
    // Records without a player who started are dropped, even if another of their counts is set.
    if (l.started > 0) table.rows.push_back({l.level, l.group, l.started, l.won, l.lost, l.stopped});
  }
  SortRows(table);
  return table;
}

// A level left unfinished at session end has only its time so far; it would pull the mean of
// a hard level down, so the mean is over finished plays.
StatTable Levels(const Summaries& summaries) {
  StatTable table{"levels", "Plays, wins, losses and seconds per finished play, per level",
                  {"level", "group", "games", "wins", "losses", "mean_playtime_s"},
                  {"wins", "losses", "mean_playtime_s"}, {}};
  for (const LevelPlays& l : summaries.levelPlays) {
    // The games column counts every play, while the mean divides by finished plays only: 90,000 ms
    // over 3 finished plays gives 30 seconds, however many were abandoned. With none finished it
    // is 0.
    table.rows.push_back({l.level, l.group, l.plays, l.wins, l.losses, Mean(l.finishedMs, l.finished) / 1000.0});
  }
  SortRows(table);
  return table;
}

StatTable SessionPlaytime(const Summaries& summaries) {
  StatTable table{"session_playtime", "Sessions by play time (minutes, from)", {"from_minutes", "group", "sessions"},
                  {"sessions"}, {}};
  // Only buckets present in the summaries get a row; gaps are not filled with zeros.
  for (const LengthCount& l : summaries.lengths) table.rows.push_back({l.fromMinutes, l.group, l.sessions});
  SortRows(table);
  return table;
}

// Nearest rank, to the start of the bucket it falls in: a quartile is a session that was
// played, not a length between two.
std::int64_t Quantile(const std::vector<std::pair<std::int64_t, std::int64_t>>& buckets, std::int64_t sessions,
                      double share) {
  // With 10 sessions in buckets 0 (4), 30 (5) and 60 (1), the median has rank 5: the running count
  // goes 4, then 9, so the answer is 30. The 0.25 share has rank ceil(2.5) = 3 and gives 0. The
  // floor of 1 keeps a tiny share from asking for rank 0. Buckets must come in ascending order.
  const auto rank = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(share * static_cast<double>(sessions))));
  std::int64_t seen = 0;
  for (const auto& [from, count] : buckets) {
    seen += count;
    if (seen >= rank) return from;
  }
  // Reached when the counts never add up to the rank, as with no buckets at all, which gives 0.
  return buckets.empty() ? 0 : buckets.back().first;
}

StatTable SessionLength(const Summaries& summaries) {
  StatTable table{"session_length",
                  "Session length in seconds, quartiles: of real time where the session counted it, of game time "
                  "for sessions that did not",
                  {"clock", "group", "sessions", "p25_s", "median_s", "p75_s"}, {"median_s"}, {}};
  std::map<std::pair<bool, std::string>, std::map<std::int64_t, std::int64_t>> buckets;  // real time, group
  for (const SecondsCount& s : summaries.sessionSeconds) {
    buckets[{s.realTime, s.group}][s.fromSeconds] += s.sessions;
    // Quartiles of groups cannot be combined into a quartile of all, so the counts themselves are
    // merged under an extra group. The two clocks stay apart even there.
    buckets[{s.realTime, kAllGroups}][s.fromSeconds] += s.sessions;
  }
  for (const auto& [key, counts] : buckets) {
    // The map's order supplies the ascending buckets that Quantile relies on.
    const std::vector<std::pair<std::int64_t, std::int64_t>> sorted(counts.begin(), counts.end());
    std::int64_t sessions = 0;
    for (const auto& [from, count] : sorted) sessions += count;
    table.rows.push_back({std::string(key.first ? "real time" : "game time"), key.second, sessions,
                          Quantile(sorted, sessions, 0.25), Quantile(sorted, sessions, 0.5),
                          Quantile(sorted, sessions, 0.75)});
  }
  SortRows(table);
  return table;
}

StatTable Fps(const Summaries& summaries) {
  StatTable table{"fps", "Frames per second with and without a full-screen ad",
                  {"frames", "group", "sessions", "mean_fps", "lowest_fps"}, {"mean_fps", "lowest_fps"}, {}};
  for (const FpsTotals& f : summaries.fps) {
    // Without this, a record with no sessions would show 0 frames per second as if it had been
    // measured.
    if (f.sessions == 0) continue;
    table.rows.push_back({std::string(f.withAds ? "with ads" : "without ads"), f.group, f.sessions,
                          Mean(f.sum, f.sessions), f.lowest});
  }
  SortRows(table);
  return table;
}

// Shows are counted from the session's event counters, revenue from its paid impressions:
// an ad shown without a paid impression still cost the player a break.
StatTable Ads(const Summaries& summaries) {
  StatTable table{"ads", "Interstitials and rewarded videos shown, and their revenue, per day",
                  {"day", "group", "interstitials", "interstitial_revenue", "rewarded", "rewarded_revenue"},
                  {"interstitials", "interstitial_revenue", "rewarded", "rewarded_revenue"}, {}};
  for (const DayTotals& d : summaries.days) {
    table.rows.push_back({d.day, d.group, d.interstitials, d.interstitialRevenue, d.rewarded, d.rewardedRevenue});
  }
  SortRows(table);
  return table;
}

StatTable Revenue(const Summaries& summaries) {
  StatTable table{"revenue",
                  "Ad revenue per day by format, in all, and per daily active player (ARPDAU)",
                  {"day", "group", "interstitial", "rewarded", "banner", "revenue", "arpdau"},
                  {"revenue", "arpdau"}, {}};
  for (const DayTotals& d : summaries.days) {
    // Revenue of 12 over 48 players that day gives 0.25; a day with no players gives 0.
    table.rows.push_back({d.day, d.group, d.interstitialRevenue, d.rewardedRevenue, d.bannerRevenue, Revenue(d),
                          Mean(Revenue(d), d.players)});
  }
  SortRows(table);
  return table;
}

// Not keyed by group: a value left out has no trustworthy group to be shown under.
StatTable LeftOut(const Summaries& summaries) {
  StatTable table{"left_out", "Values left out: implausible or of the wrong kind, counted per member",
                  {"member", "group", "values"}, {}, {}};
  // The group cell is a fixed word, there to keep the key columns in place. Documents left out as
  // a whole are listed here too, besides their row in the overview.
  for (const LeftOutCount& l : summaries.leftOut) table.rows.push_back({l.member, std::string("all"), l.values});
  SortRows(table);
  return table;
}

}  // namespace

// A new table reaches the caller only once it is added to this list.
std::vector<StatTable> Tables(const Summaries& summaries) {
  return {Overview(summaries),      Daily(summaries),     ActivePlayers(summaries), Retention(summaries),
          SessionLength(summaries), Revenue(summaries),   LifetimeValue(summaries), AbResults(summaries),
          SampleRatios(summaries),  LevelShares(summaries), Funnel(summaries),      Levels(summaries),
          SessionPlaytime(summaries), Fps(summaries),     Ads(summaries),           LeftOut(summaries)};
}

}  // namespace dashboard
