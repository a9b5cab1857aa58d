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

}  // namespace engine
