#include "platform/motion/tween_shake.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
namespace {

glm::vec3 RandomDirection(random::Stream& draws) {
  for (;;) {
    const glm::vec3 point = draws.InsideUnitSphere();
    const float length = glm::length(point);
    if (length > 1e-3f) return point / length;
  }
}

// The reverse of `previous`, turned by up to `randomness` degrees about a random axis across it:
// a shake reads as a shake when each swing heads roughly back the way the last one came.
glm::vec3 NextDirection(const glm::vec3& previous, float randomness, random::Stream& draws) {
  glm::vec3 axis = glm::cross(previous, RandomDirection(draws));
  if (glm::length(axis) < 1e-3f) axis = glm::cross(previous, glm::vec3(0.0f, 1.0f, 0.0f));
  if (glm::length(axis) < 1e-3f) axis = glm::vec3(1.0f, 0.0f, 0.0f);
  const float angle = glm::radians(draws.Range(-randomness, randomness));
  return glm::normalize(glm::angleAxis(angle, glm::normalize(axis)) * -previous);
}

}  // namespace

std::vector<glm::vec3> ShakePoints(const ShakeSettings& settings, random::Stream& draws) {
  // At least one swing out and back, however short or slow the shake.
  const int segments =
      std::max(2, static_cast<int>(std::lround(settings.vibrato * settings.duration)));
  const float randomness = std::clamp(settings.randomness, 0.0f, 180.0f);
  std::vector<glm::vec3> points(static_cast<size_t>(segments) + 1, glm::vec3(0.0f));
  glm::vec3 direction = RandomDirection(draws);
  for (int i = 1; i < segments; ++i) {
    const float fade = settings.fadeOut ? 1.0f - static_cast<float>(i) / segments : 1.0f;
    points[static_cast<size_t>(i)] = direction * settings.strength * fade;
    direction = NextDirection(direction, randomness, draws);
  }
  return points;
}

glm::vec3 ShakeOffset(const std::vector<glm::vec3>& points, float progress) {
  const int segments = static_cast<int>(points.size()) - 1;
  if (segments < 1 || progress <= 0.0f || progress >= 1.0f) return glm::vec3(0.0f);
  const float position = progress * static_cast<float>(segments);
  const int index = std::min(segments - 1, static_cast<int>(position));
  const float within = position - static_cast<float>(index);
  return glm::mix(points[static_cast<size_t>(index)], points[static_cast<size_t>(index) + 1], within);
}

}  // namespace engine
