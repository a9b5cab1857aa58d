#pragma once
// The path of a position shake, drawn once when the shake is asked for.

#include <vector>

#include <glm/vec3.hpp>

#include "platform/motion/tween_system.h"
#include "platform/scene/random.h"

namespace engine {

// Offsets from the rest position, one per change of direction, starting and ending at zero.
std::vector<glm::vec3> ShakePoints(const ShakeSettings& settings, random::Stream& draws);

// The offset at `progress` in [0, 1] along `points`, straight between neighbours.
glm::vec3 ShakeOffset(const std::vector<glm::vec3>& points, float progress);

}  // namespace engine
