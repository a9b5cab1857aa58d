#pragma once
// The A/B tests' results per player: each group of a test version against its control, with
// intervals and significance, and the check that the groups got the even split they were
// meant to. A group is "VERSION-NAME" ("3-b"); a version's control is "VERSION-control", as the
// game names it, or else the group that sorts first.

#include "tools/dashboard/stat_table.h"
#include "tools/dashboard/summaries.h"

namespace dashboard {

// Per metric (D1 and D7 retention, revenue, level wins, sessions, all per player) and group.
StatTable AbResults(const Summaries& summaries);
// Per group: players against an even split of its version; `alert` set when a split fails.
StatTable SampleRatios(const Summaries& summaries);

}  // namespace dashboard
