/*
 * Builds each primitive shape and measures its triangles against the documented size and facing. A
 * parameterised test walks the solid and flat shapes with one set of checks, and a plain test pins
 * the exact normals of the flat ones and the empty result for a mesh that comes from a file.
 */
#include "platform/window/primitive_meshes.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace engine {
namespace {

struct ShapeCase {
  MeshShape shape;
  glm::vec3 low;
  glm::vec3 high;
  bool convex;  // every face looks away from the centre
};

class PrimitiveMeshesTest : public ::testing::TestWithParam<ShapeCase> {};

// The sizes the mesh renderer documents: colliders and bounds are written against them.
TEST_P(PrimitiveMeshesTest, HasItsUnitSizeAndFacesOutwardWithConsistentWinding) {
  const ShapeCase& c = GetParam();
  const std::vector<MeshVertex> mesh = BuildPrimitive(c.shape);
  ASSERT_FALSE(mesh.empty());
  // The vertices form a plain triangle list without indices, so each group of three is one face.
  ASSERT_EQ(mesh.size() % 3, 0u);
  // The box starts inside out, so the first vertex replaces both corners.
  glm::vec3 low(1e9f);
  glm::vec3 high(-1e9f);
  for (size_t i = 0; i < mesh.size(); i += 3) {
    const glm::vec3 a = mesh[i].position;
    const glm::vec3 b = mesh[i + 1].position;
    const glm::vec3 d = mesh[i + 2].position;
    // The cross product points to the side from which a, b, d run counter-clockwise, and its
    // length is zero when the corners lie on one line.
    const glm::vec3 winding = glm::cross(b - a, d - a);
    ASSERT_GT(glm::length(winding), 0.0f) << "degenerate triangle " << i / 3;
    // Only the first corner's normal is read. The 0.999 limit allows it about 2.6 degrees from the
    // face, so curved shapes need flat normals too.
    const glm::vec3 normal = mesh[i].normal;
    EXPECT_NEAR(glm::length(normal), 1.0f, 1e-4f);
    // Culling of ghost materials relies on the winding agreeing with the normal.
    EXPECT_GT(glm::dot(glm::normalize(winding), normal), 0.999f) << "triangle " << i / 3;
    if (c.convex) {
      // The shapes are centred on the origin, so a face looks outwards when its normal points the
      // same way as its midpoint.
      EXPECT_GE(glm::dot(normal, (a + b + d) / 3.0f), 0.0f) << "triangle " << i / 3 << " faces inwards";
    }
    for (const glm::vec3& p : {a, b, d}) {
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
  }
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(low[axis], c.low[axis], 1e-4f) << "axis " << axis;
    EXPECT_NEAR(high[axis], c.high[axis], 1e-4f) << "axis " << axis;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveMeshesTest,
    ::testing::Values(ShapeCase{MeshShape::Cube, glm::vec3(-0.5f), glm::vec3(0.5f), true},
                      ShapeCase{MeshShape::Sphere, glm::vec3(-0.5f), glm::vec3(0.5f), true},
                      ShapeCase{MeshShape::Capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
                      ShapeCase{MeshShape::Cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
                      ShapeCase{MeshShape::Plane, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, false},
                      ShapeCase{MeshShape::Quad, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, false}));

TEST(PrimitiveMeshes, FlatShapesFaceTheWayTheirRenderersAreDocumentedToFace) {
  for (const MeshVertex& vertex : BuildPrimitive(MeshShape::Plane)) EXPECT_EQ(vertex.normal, glm::vec3(0, 1, 0));
  for (const MeshVertex& vertex : BuildPrimitive(MeshShape::Quad)) EXPECT_EQ(vertex.normal, glm::vec3(0, 0, -1));
  EXPECT_TRUE(BuildPrimitive(MeshShape::File).empty());
}

}  // namespace
}  // namespace engine
