#include "tools/dashboard/session_stats.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "tools/dashboard/session_figures.h"

namespace dashboard {
namespace {

// Rows by their axis value, then group, as the charts read them.
void SortRows(StatTable& table) {
  std::sort(table.rows.begin(), table.rows.end(), [](const std::vector<Cell>& a, const std::vector<Cell>& b) {
    return std::tie(a[kAxisColumn], a[kGroupColumn]) < std::tie(b[kAxisColumn], b[kGroupColumn]);
  });
}

double Mean(double sum, std::int64_t count) { return count ? sum / static_cast<double>(count) : 0.0; }

std::int64_t WholeDocumentsLeftOut(const Summaries& summaries) {
  for (const LeftOutCount& count : summaries.leftOut) {
    if (count.member == kWholeDocument) return count.values;
  }
  return 0;
}

StatTable Overview(const Summaries& summaries) {
  StatTable table{"overview", "Sessions, players and play time by group",
                  {"scope", "group", "sessions", "players", "playtime_hours"}, {}, {}};
  for (const GroupTotals& g : summaries.groups) {
    table.rows.push_back({std::string("all"), g.group, g.sessions, g.players, g.playtimeMs / 3'600'000.0});
  }
  SortRows(table);
  if (const std::int64_t unreadable = WholeDocumentsLeftOut(summaries)) {
    table.rows.push_back({std::string("unreadable"), std::string(kNoGroup), unreadable, std::int64_t{0}, 0.0});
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
    table.rows.push_back({l.level, l.group, l.plays, l.wins, l.losses, Mean(l.finishedMs, l.finished) / 1000.0});
  }
  SortRows(table);
  return table;
}

StatTable SessionPlaytime(const Summaries& summaries) {
  StatTable table{"session_playtime", "Sessions by play time (minutes, from)", {"from_minutes", "group", "sessions"},
                  {"sessions"}, {}};
  for (const LengthCount& l : summaries.lengths) table.rows.push_back({l.fromMinutes, l.group, l.sessions});
  SortRows(table);
  return table;
}

StatTable Fps(const Summaries& summaries) {
  StatTable table{"fps", "Frames per second with and without a full-screen ad",
                  {"frames", "group", "sessions", "mean_fps", "lowest_fps"}, {"mean_fps", "lowest_fps"}, {}};
  for (const FpsTotals& f : summaries.fps) {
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

// Not keyed by group: a value left out has no trustworthy group to be shown under.
StatTable LeftOut(const Summaries& summaries) {
  StatTable table{"left_out", "Values left out: implausible or of the wrong kind, counted per member",
                  {"member", "group", "values"}, {}, {}};
  for (const LeftOutCount& l : summaries.leftOut) table.rows.push_back({l.member, std::string("all"), l.values});
  SortRows(table);
  return table;
}

}  // namespace

std::vector<StatTable> Tables(const Summaries& summaries) {
  return {Overview(summaries),        Daily(summaries), Funnel(summaries), Levels(summaries),
          SessionPlaytime(summaries), Fps(summaries),   Ads(summaries),    LeftOut(summaries)};
}

}  // namespace dashboard
