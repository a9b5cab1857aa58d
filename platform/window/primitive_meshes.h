#pragma once
// The built-in primitive shapes, built once on the CPU at their unit sizes (cube 1, sphere 1
// across, capsule and cylinder 1 across and 2 high, plane 10 x 10 facing +Y, quad 1 x 1
// facing -Z). Every triangle carries its own face normal, which gives the faceted low-poly
// look, and winds so that the cross product of its first two edges points the way it faces.

#include <vector>

#include <glm/vec3.hpp>

#include "platform/render/mesh_renderer.h"

namespace engine {

struct MeshVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f};
};

// Three vertices per triangle; empty for None and File, which are not primitives.
std::vector<MeshVertex> BuildPrimitive(MeshShape shape);

}  // namespace engine
