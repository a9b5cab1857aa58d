/*
 * Ageing and expiry come before emission, so a new point starts at age zero and the distance is
 * measured from the newest survivor.
 */
#include "platform/render/trail_renderer.h"

#include <glm/geometric.hpp>

#include "platform/scene/node.h"

namespace engine {

void TrailRenderer::Simulate(float scaledDelta) {
  for (TrailPoint& point : points_) point.age += scaledDelta;
  std::erase_if(points_, [this](const TrailPoint& point) { return point.age > _time; });
  if (!_emitting) return;
  const glm::vec3 position = Transform().Position();
  // With no points left, the next one drops without any movement.
  if (points_.empty() || glm::distance(points_.back().position, position) >= _minVertexDistance) {
    points_.push_back(TrailPoint{position, 0.0f});
  }
}

}  // namespace engine
