#pragma once
// One play of the balance runs: the autoplayer with a skill plays the game headless from a fresh
// saved game that starts at a chosen level, as a player who installed it and got that far would,
// and every track, obstacle and attempt it meets comes out as a record. The game is the shipped
// one, played through input alone; the play only watches it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "game/autoplay/reflexes.h"
#include "tools/balance/attempt_record.h"

namespace Orvane::Balance {

struct PlaySettings {
  std::filesystem::path content;
  uint64_t seed = 1;
  int level = 1;      // the saved game's level at the start
  int attempts = 8;   // at most
  // Ends the play once the starting level is won or skipped: the curve wants that level only.
  bool oneLevel = false;
  autoplay::Skill skill = autoplay::Skill::New;
  bool videos = true;
  std::optional<int> lossesBeforeSkip;
};

// Plays in a data folder of its own, removed at the end; false, with a line on standard error,
// when the game cannot start or the autoplayer gives up.
bool Play(const PlaySettings& settings, const std::function<void(const Record&)>& out);

}  // namespace Orvane::Balance
