#pragma once
// The figures of players rather than sessions: how many play each day, week and month, how
// many of those first seen on a day come back after it, and what they earn as they stay.

#include "tools/dashboard/stat_table.h"
#include "tools/dashboard/summaries.h"

namespace dashboard {

// Shown for the figures of every group together; the summaries count a device once in them.
inline constexpr const char* kAllGroups = "all";

// Per day and group: players that day, over the 7 and 30 days ending on it, their ratio, and
// sessions per player that day.
StatTable ActivePlayers(const Summaries& summaries);
// Per cohort of first day seen and group: the share seen again 1, 3, 7, 14 and 30 days later;
// a day not yet reached by the latest data is left empty, which draws the triangle.
StatTable Retention(const Summaries& summaries);
// Per level and group, as shares of the players who started any level: those who reached it,
// won it, and left the game there; players whose last level it is but who were seen in the
// last 3 days of the data are counted apart, as still playing, not as having left.
StatTable LevelShares(const Summaries& summaries);
// Per cohort and group: ad revenue per player of the cohort from its first day to 0, 1, 3, 7,
// 14 and 30 days later (the lifetime value so far), empty where not reached.
StatTable LifetimeValue(const Summaries& summaries);

}  // namespace dashboard
