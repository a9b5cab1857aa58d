#pragma once
// Assembles the shipped maps from the obstacle blocks of content/Templates/Blocks and the door
// templates, deterministically from a seed: the same seed and blocks give byte-identical maps.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/power.h"

namespace Orvane::LevelBuilder {

// What the builder knows of one block: its authoring data read from the block's template, and
// the difficulty tier the catalogue gives it.
struct BlockInfo {
  std::string name;  // file name under Templates/Blocks
  float length = 0.0f;
  bool canBeMirrored = false;
  FlagPowerStone necessary = FlagPowerStone::None;
  FlagPowerStone forbidden = FlagPowerStone::None;
  int tier = 0;
  // Holds an obstacle that Reality can fade and Power's destroyers can break.
  bool destroyable = false;
};

struct BuildSettings {
  std::filesystem::path contentRoot;  // read: the blocks
  std::filesystem::path outDir;       // written: Map0.json … Map<count-1>.json
  uint64_t seed = 20240611;
  int count = 40;
};

// Track measures every map shares, in scene units.
inline constexpr float TRACK_WIDTH = 20.0f;
inline constexpr float WALL_SPACING = 3.0f;
// From the finish line to the first end wall.
inline constexpr float FIRST_WALL_AHEAD = 10.0f;
// Waves one held power gives at its highest upgrade level.
inline constexpr int WAVES_PER_POWER = 4;

// The blocks of the catalogue, read from their templates; an error names a block whose template
// is missing or carries no ObstacleBlock, and a block file the catalogue does not know.
std::vector<BlockInfo> ReadBlocks(const std::filesystem::path& contentRoot, std::vector<std::string>& errors);

// Every Reality or Power door of a map is followed, before the finish, by a destroyable obstacle,
// or those powers would only flash.
inline constexpr FlagPowerStone ACTS_ON_OBSTACLES =
    static_cast<FlagPowerStone>(static_cast<int>(FlagPowerStone::Reality) | static_cast<int>(FlagPowerStone::Power));

// The text of map `number` (ordered, two-space indented JSON ending with a newline).
std::string BuildMap(const std::vector<BlockInfo>& blocks, uint64_t seed, int number);

// Writes every map; false (with errors) when the blocks cannot be read or a file not written.
bool BuildAll(const BuildSettings& settings, std::vector<std::string>& errors);

}  // namespace Orvane::LevelBuilder
