#pragma once
// The studio's figures over the stored sessions: who plays each day, where players win, lose
// and stop (the level funnel a designer tunes the difficulty curve with), how long sessions
// last, how smooth the game runs, and what the ads earn; every figure split by the player's A/B
// group so that a group's effect reads side by side. And what was left out of them: values no
// game could have sent, counted per member so that a broken client is seen, not averaged in.

#include <vector>

#include "tools/dashboard/stat_table.h"
#include "tools/dashboard/summaries.h"

namespace dashboard {

// The tables in page order, each sorted by its key.
std::vector<StatTable> Tables(const Summaries& summaries);

}  // namespace dashboard
