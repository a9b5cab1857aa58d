#pragma once
// Checks the packaged content the way the running game will meet it: every template is loaded
// through the real template loader, then the invariants the game relies on but cannot check
// itself are tested on the loaded trees (maps, doors, end walls, tags, sounds, translations).

#include <filesystem>
#include <string>
#include <vector>

namespace Orvane::ContentCheck {

// Units between the finish line and the first end wall, at least: the wave starts its column at
// the finish and needs a few frames of flight before it meets a wall.
inline constexpr float FIRST_WALL_MIN_AHEAD = 6.0f;
inline constexpr int WAVES_PER_POWER = 4;
// Levels 1 to 3 forgive a player learning to steer: every deadly collider keeps this far from
// the track's edges as it stands at rest, and the first is this many seconds of running at the
// base speed from the start.
inline constexpr int FORGIVING_MAPS = 3;
inline constexpr float FORGIVING_EDGE_CLEARANCE = 3.0f;
inline constexpr float FORGIVING_FIRST_OBSTACLE_SECONDS = 3.5f;

struct Problem {
  std::string path;  // the resource, e.g. "Maps/Map3"
  std::string message;
};

// Every problem found under `contentRoot`; empty when the content is sound.
std::vector<Problem> CheckContent(const std::filesystem::path& contentRoot);

}  // namespace Orvane::ContentCheck
