#include "platform/physics/shape_builder.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "platform/physics/bullet_math.h"

namespace engine {
namespace {

// Shapes are never built thinner than this (metres): zero extents break the narrow phase.
constexpr float kMinExtent = 1e-4f;
// Bullet's default box margin (metres). The margin lies inside the box, so thin boxes get a
// smaller one instead of turning inside out.
constexpr float kBoxMargin = 0.04f;

// The extents of a description at a scale, in the terms of Bullet's constructors.
struct Extents {
  glm::vec3 half{0.0f};     // box
  float boxMargin = 0.0f;   // box
  float radius = 0.0f;      // capsule, sphere
  float straight = 0.0f;    // capsule: the part between the caps
  bool valid = true;
};

Extents ExtentsOf(const ColliderShape& description, const glm::vec3& scale) {
  Extents extents;
  const glm::vec3 s = glm::abs(scale);
  auto extent = [&](float value) {
    if (!(value >= 0.0f) || !std::isfinite(value)) extents.valid = false;
    return std::isfinite(value) ? std::abs(value) : 0.0f;
  };
  switch (description.kind) {
    case ShapeKind::Box: {
      const glm::vec3 size(extent(description.size.x), extent(description.size.y), extent(description.size.z));
      extents.half = glm::max(size * s * 0.5f, glm::vec3(kMinExtent));
      extents.boxMargin = std::min(kBoxMargin, 0.25f * std::min({extents.half.x, extents.half.y, extents.half.z}));
      break;
    }
    case ShapeKind::Capsule: {
      // Bullet's capsule height is the straight part between the caps.
      extents.radius = std::max(extent(description.radius) * std::max(s.x, s.z), kMinExtent);
      extents.straight = std::max(0.0f, extent(description.height) * s.y - 2.0f * extents.radius);
      break;
    }
    case ShapeKind::Sphere:
      extents.radius = std::max(extent(description.radius) * std::max({s.x, s.y, s.z}), kMinExtent);
      break;
  }
  return extents;
}

// Built through the constructors, as BuildShape does, so that a shape rescaled in place holds
// bit for bit what a new one would.
btBoxShape BoxOf(const Extents& extents) {
  btBoxShape box(ToBullet(extents.half));
  box.setMargin(extents.boxMargin);
  return box;
}

int ProxyTypeOf(ShapeKind kind) {
  switch (kind) {
    case ShapeKind::Box:
      return BOX_SHAPE_PROXYTYPE;
    case ShapeKind::Capsule:
      return CAPSULE_SHAPE_PROXYTYPE;
    case ShapeKind::Sphere:
      return SPHERE_SHAPE_PROXYTYPE;
  }
  return INVALID_SHAPE_PROXYTYPE;
}

}  // namespace

BuiltShape BuildShape(const ColliderShape& description, const glm::vec3& scale) {
  const Extents extents = ExtentsOf(description, scale);
  BuiltShape built;
  built.valid = extents.valid;
  switch (description.kind) {
    case ShapeKind::Box:
      built.shape = std::make_unique<btBoxShape>(BoxOf(extents));
      break;
    case ShapeKind::Capsule:
      built.shape = std::make_unique<btCapsuleShape>(extents.radius, extents.straight);
      break;
    case ShapeKind::Sphere:
      built.shape = std::make_unique<btSphereShape>(extents.radius);
      break;
  }
  return built;
}

bool RescaleShape(btCollisionShape& shape, const ColliderShape& description, const glm::vec3& scale, bool& valid) {
  if (shape.getShapeType() != ProxyTypeOf(description.kind)) return false;
  const Extents extents = ExtentsOf(description, scale);
  valid = extents.valid;
  switch (description.kind) {
    case ShapeKind::Box:
      static_cast<btBoxShape&>(shape) = BoxOf(extents);
      break;
    case ShapeKind::Capsule:
      static_cast<btCapsuleShape&>(shape) = btCapsuleShape(extents.radius, extents.straight);
      break;
    case ShapeKind::Sphere:
      static_cast<btSphereShape&>(shape) = btSphereShape(extents.radius);
      break;
  }
  return true;
}

}  // namespace engine
