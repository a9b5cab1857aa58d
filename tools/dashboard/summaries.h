#pragma once
// The summary tables the collector keeps as sessions arrive, as the dashboard reads them back:
// already added up per day and group (or level, or bucket), so that a page costs what the
// number of days and groups costs, not the number of stored sessions.

#include <cstdint>
#include <string>
#include <vector>

namespace dashboard {

struct GroupTotals {
  std::string group;
  std::int64_t sessions = 0;
  std::int64_t players = 0;
  double playtimeMs = 0;
};

struct DayTotals {
  std::string day;  // UTC, "2026-12-23"
  std::string group;
  std::int64_t sessions = 0;
  std::int64_t players = 0;
  std::int64_t interstitials = 0;
  double interstitialRevenue = 0;
  std::int64_t rewarded = 0;
  double rewardedRevenue = 0;
  double bannerRevenue = 0;
};

// Plays of a level, every play counted.
struct LevelPlays {
  std::int64_t level = 0;
  std::string group;
  std::int64_t plays = 0;
  std::int64_t wins = 0;
  std::int64_t losses = 0;
  std::int64_t finished = 0;
  double finishedMs = 0;
};

// Players of a level, each counted once; `stopped` are those whose last play was on it.
struct LevelPlayers {
  std::int64_t level = 0;
  std::string group;
  std::int64_t started = 0;
  std::int64_t won = 0;
  std::int64_t lost = 0;
  std::int64_t stopped = 0;
};

// Players whose last play was on `level` and who were last seen on `lastDay`.
struct LevelStops {
  std::int64_t level = 0;
  std::string group;
  std::string lastDay;
  std::int64_t players = 0;
};

struct LengthCount {
  std::int64_t fromMinutes = 0;
  std::string group;
  std::int64_t sessions = 0;
};

struct FpsTotals {
  std::string group;
  bool withAds = false;
  std::int64_t sessions = 0;
  double sum = 0;
  double lowest = 0;
};

// Players first seen on `firstDay` who were seen again `dayOffset` days later (0: the cohort).
struct CohortReturn {
  std::string firstDay;
  std::string group;
  std::int64_t dayOffset = 0;
  std::int64_t players = 0;
};

// How the count of players seen in the last `windowDays` days (the day itself included)
// changes from the day before to `day`: summed up to a day, it is that day's active players
// over the window, so the reader never counts distinct players itself.
struct ReachChange {
  std::string day;
  std::string group;
  std::int64_t windowDays = 0;
  std::int64_t players = 0;
};

// Ad revenue of a cohort's players `dayOffset` days after their first day.
struct CohortRevenue {
  std::string firstDay;
  std::string group;
  std::int64_t dayOffset = 0;
  double revenue = 0;
};

// Sessions whose length falls in the bucket from `fromSeconds` (dashboard::LengthFromSeconds).
struct SecondsCount {
  std::string group;
  bool realTime = false;
  std::int64_t fromSeconds = 0;
  std::int64_t sessions = 0;
};

// What one player has done so far, each summed over the player's sessions.
struct PlayerMetrics {
  double sessions = 0;
  double revenue = 0;
  double wins = 0;
};
// The names of PlayerMetrics' members, in order, as the summaries store them.
inline constexpr const char* kPlayerMetricNames[] = {"sessions", "revenue", "level_wins"};

// Over a group's players: the sum of a metric and of its squares, for its mean and spread.
struct MetricMoments {
  double sum = 0;
  double sumOfSquares = 0;
};

struct GroupMoments {
  std::string group;
  std::string metric;  // one of kPlayerMetricNames
  MetricMoments moments;
};

struct LeftOutCount {
  std::string member;  // "session.games[].level"
  std::int64_t values = 0;
};

struct Summaries {
  std::vector<GroupTotals> groups;
  std::vector<DayTotals> days;
  std::vector<LevelPlays> levelPlays;
  std::vector<LevelPlayers> levelPlayers;
  std::vector<LevelStops> levelStops;
  std::vector<LengthCount> lengths;
  std::vector<FpsTotals> fps;
  std::vector<LeftOutCount> leftOut;
  std::vector<CohortReturn> cohorts;
  std::vector<ReachChange> reach;
  std::vector<CohortRevenue> cohortRevenue;
  std::vector<GroupMoments> moments;
  std::vector<SecondsCount> sessionSeconds;
  // Set when a date range cut the figures of days: a group's players are counted over all time
  // only, so nothing per player of the range can be said from them.
  bool datesCut = false;
};

// The days after the first one that retention is kept for.
inline constexpr std::int64_t kRetentionDays[] = {1, 3, 7, 14, 30};
// The days after the first one that a cohort's revenue is kept for.
inline constexpr std::int64_t kLifetimeValueDays = 30;
// The windows of active players kept besides the day: a week and a month.
inline constexpr std::int64_t kReachWindows[] = {7, 30};

}  // namespace dashboard
