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

}  // namespace

BuiltShape BuildShape(const ColliderShape& description, const glm::vec3& scale) {
  BuiltShape built;
  const glm::vec3 s = glm::abs(scale);
  auto extent = [&](float value) {
    if (!(value >= 0.0f) || !std::isfinite(value)) built.valid = false;
    return std::isfinite(value) ? std::abs(value) : 0.0f;
  };
  switch (description.kind) {
    case ShapeKind::Box: {
      const glm::vec3 size(extent(description.size.x), extent(description.size.y), extent(description.size.z));
      const glm::vec3 half = glm::max(size * s * 0.5f, glm::vec3(kMinExtent));
      auto box = std::make_unique<btBoxShape>(ToBullet(half));
      box->setMargin(std::min(kBoxMargin, 0.25f * std::min({half.x, half.y, half.z})));
      built.shape = std::move(box);
      break;
    }
    case ShapeKind::Capsule: {
      // Bullet's capsule height is the straight part between the caps.
      const float radius = std::max(extent(description.radius) * std::max(s.x, s.z), kMinExtent);
      const float height = extent(description.height) * s.y;
      built.shape = std::make_unique<btCapsuleShape>(radius, std::max(0.0f, height - 2.0f * radius));
      break;
    }
    case ShapeKind::Sphere:
      built.shape =
          std::make_unique<btSphereShape>(std::max(extent(description.radius) * std::max({s.x, s.y, s.z}), kMinExtent));
      break;
  }
  return built;
}

}  // namespace engine
