#include "platform/window/primitive_meshes.h"

#include <array>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace engine {
namespace {

using Triangle = std::array<glm::vec3, 3>;

// Round shapes get this many sides: enough to read as round at play distance, few enough that
// the facets stay visible.
constexpr int kSides = 20;
constexpr int kLatitudes = 12;

// Orders the triangle to face `outward` and appends it; slivers at the poles are dropped.
void Add(std::vector<MeshVertex>& mesh, Triangle triangle, const glm::vec3& outward) {
  glm::vec3 normal = glm::cross(triangle[1] - triangle[0], triangle[2] - triangle[0]);
  const float length = glm::length(normal);
  if (length < 1e-6f) return;
  normal /= length;
  if (glm::dot(normal, outward) < 0.0f) {
    std::swap(triangle[1], triangle[2]);
    normal = -normal;
  }
  for (const glm::vec3& corner : triangle) mesh.push_back({corner, normal});
}

// Convex shapes centred on the origin face away from it.
void AddConvex(std::vector<MeshVertex>& mesh, const Triangle& triangle) {
  Add(mesh, triangle, (triangle[0] + triangle[1] + triangle[2]) / 3.0f);
}

// A profile of (radius, height) points from top to bottom, swept around the Y axis.
std::vector<MeshVertex> Lathe(const std::vector<glm::vec2>& profile) {
  std::vector<MeshVertex> mesh;
  auto at = [](const glm::vec2& point, int side) {
    const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(side) / kSides;
    return glm::vec3(point.x * std::cos(angle), point.y, point.x * std::sin(angle));
  };
  for (size_t ring = 0; ring + 1 < profile.size(); ++ring) {
    for (int side = 0; side < kSides; ++side) {
      const glm::vec3 a = at(profile[ring], side);
      const glm::vec3 b = at(profile[ring], side + 1);
      const glm::vec3 c = at(profile[ring + 1], side + 1);
      const glm::vec3 d = at(profile[ring + 1], side);
      AddConvex(mesh, {a, b, c});
      AddConvex(mesh, {a, c, d});
    }
  }
  return mesh;
}

// Half a sphere of radius 0.5 per latitude band, the two halves `stretch` apart.
std::vector<glm::vec2> RoundProfile(float stretch) {
  std::vector<glm::vec2> profile;
  for (int latitude = 0; latitude <= kLatitudes; ++latitude) {
    const float angle = std::numbers::pi_v<float> * static_cast<float>(latitude) / kLatitudes;
    const glm::vec2 point(0.5f * std::sin(angle), 0.5f * std::cos(angle));
    if (latitude * 2 == kLatitudes) {
      profile.push_back(point + glm::vec2(0.0f, stretch));
      profile.push_back(point - glm::vec2(0.0f, stretch));
    } else {
      profile.push_back(point + glm::vec2(0.0f, latitude * 2 < kLatitudes ? stretch : -stretch));
    }
  }
  return profile;
}

std::vector<MeshVertex> Cube() {
  std::vector<MeshVertex> mesh;
  for (int axis = 0; axis < 3; ++axis) {
    for (const float sign : {-1.0f, 1.0f}) {
      glm::vec3 normal(0.0f);
      normal[axis] = sign;
      glm::vec3 u(0.0f);
      glm::vec3 v(0.0f);
      u[(axis + 1) % 3] = 0.5f;
      v[(axis + 2) % 3] = 0.5f;
      const glm::vec3 centre = normal * 0.5f;
      Add(mesh, {centre - u - v, centre + u - v, centre + u + v}, normal);
      Add(mesh, {centre - u - v, centre + u + v, centre - u + v}, normal);
    }
  }
  return mesh;
}

std::vector<MeshVertex> Flat(const glm::vec3& u, const glm::vec3& v, const glm::vec3& facing) {
  std::vector<MeshVertex> mesh;
  Add(mesh, {-u - v, u - v, u + v}, facing);
  Add(mesh, {-u - v, u + v, -u + v}, facing);
  return mesh;
}

}  // namespace

std::vector<MeshVertex> BuildPrimitive(MeshShape shape) {
  switch (shape) {
    case MeshShape::Cube: return Cube();
    case MeshShape::Sphere: return Lathe(RoundProfile(0.0f));
    case MeshShape::Capsule: return Lathe(RoundProfile(0.5f));
    case MeshShape::Cylinder: return Lathe({{0.0f, 1.0f}, {0.5f, 1.0f}, {0.5f, -1.0f}, {0.0f, -1.0f}});
    case MeshShape::Plane: return Flat({5.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 5.0f}, {0.0f, 1.0f, 0.0f});
    case MeshShape::Quad: return Flat({0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}, {0.0f, 0.0f, -1.0f});
    case MeshShape::None:
    case MeshShape::File: return {};
  }
  return {};
}

}  // namespace engine
