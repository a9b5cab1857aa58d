#pragma once
// Internal to platform/physics: the Bullet shape of a collider at a given node scale.

#include <memory>

#include <glm/vec3.hpp>

#include "platform/physics/collider.h"

class btCollisionShape;

namespace engine {

struct BuiltShape {
  std::unique_ptr<btCollisionShape> shape;
  // False when the description had negative or non-finite extents (bad data): the shape was
  // then built from their magnitude, or the smallest extent.
  bool valid = true;
};

BuiltShape BuildShape(const ColliderShape& description, const glm::vec3& scale);

// Gives `shape` the extents BuildShape would give it at `scale`, in place, so that the compounds
// and contact algorithms that point at it keep doing so: a shrinking shape costs no allocation
// and no rebuild. False, and `shape` untouched, when it is not of the description's kind.
// `valid` as BuildShape's.
bool RescaleShape(btCollisionShape& shape, const ColliderShape& description, const glm::vec3& scale, bool& valid);

}  // namespace engine
