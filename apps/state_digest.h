#pragma once
// A short hash of the game's state, for telling where two runs of one seed part: the state
// machine, the level, the coins, and the placement of every active object in the scene (the
// character, the obstacles, the walls, the screens), rounded to a thousandth so that the last
// bits of a float, which a different compiler may round otherwise, do not count. Two runs
// compared by their digests every N frames name the first frame where they differ.

#include <cstdint>
#include <string>

namespace engine {
class Scene;
}

namespace Orvane {

uint64_t StateDigest(const engine::Scene& scene);
// The line a run prints: "digest frame N 0123456789abcdef".
std::string DigestLine(uint64_t frame, uint64_t digest);

}  // namespace Orvane
