#pragma once
// The studio's figures over stored session documents: who plays each day, where players win,
// lose and stop (the level funnel a designer tunes the difficulty curve with), how long
// sessions last, how smooth the game runs, and what the ads earn; every figure split by the
// player's A/B group so that a group's effect reads side by side.
//
// Figures are computed here from the documents rather than in SQL, so that every storage
// gives the same figures from the same rows.

#include <span>
#include <string_view>
#include <vector>

#include "tools/dashboard/stat_table.h"

namespace dashboard {

// One stored session as the storage hands it over; nothing is copied.
struct SessionText {
  std::string_view receivedAt;  // UTC, ISO 8601; its first ten characters are the day
  std::string_view body;        // the document as uploaded
};

// The tables in page order. Sessions are taken in the order given (their arrival order):
// a player's last level is the last one of their last session. Documents that are not JSON
// or carry no session are counted in the overview and otherwise skipped.
std::vector<StatTable> Summarise(std::span<const SessionText> sessions);

}  // namespace dashboard
