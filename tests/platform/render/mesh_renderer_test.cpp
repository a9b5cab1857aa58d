/*
 * Checks the world-space box a MeshRenderer reports for its mesh name, and what becomes of a name
 * it cannot use. The box is expected to follow the parent's position as well as the object's own
 * position, rotation and scale. A bad name must leave the renderer without a shape but still
 * loaded.
 */
#include <gtest/gtest.h>

#include "platform/render/mesh_renderer.h"
#include "tests/platform/render/render_fixture.h"

namespace engine {
namespace {

class MeshRendererTest : public testing::RenderTest {};

// Compares with a tolerance because rotation leaves small rounding errors; the mesh name and axis
// identify the failing case.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4f) << what << " axis " << i;
}

TEST_F(MeshRendererTest, WorldBoundsFollowShapeAndPlacement) {
  const struct {
    const char* mesh;
    glm::vec3 scale;
    glm::vec3 euler;
    // Extents are half sizes: a unit cube scaled by {2, 1, 4} gives {1, 0.5, 2}. No file is
    // written for Meshes/Rock, and it is expected to measure as a unit cube.
    glm::vec3 extents;
  } cases[] = {
      {"Cube", {2, 1, 4}, {0, 0, 0}, {1, 0.5f, 2}},
      {"Cube", {2, 1, 4}, {0, 90, 0}, {2, 0.5f, 1}},  // turned about Y: X and Z swap
      {"Capsule", {1, 1, 1}, {0, 0, 0}, {0.5f, 1, 0.5f}},
      {"Plane", {1, 1, 1}, {0, 0, 0}, {5, 0, 5}},
      {"Meshes/Rock", {1, 1, 1}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}},
  };
  for (const auto& shape : cases) {
    SceneObject& parent = GetScene().CreateObject("Block");
    parent.Transform().SetPosition({0, 0, 10});
    SceneObject& object = GetScene().CreateObject(shape.mesh, &parent);
    object.Transform().SetLocalPosition({1, 2, 3});
    object.Transform().SetLocalScale(shape.scale);
    object.Transform().SetLocalEulerAngles(shape.euler);
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.SetMesh(shape.mesh);
    const Bounds bounds = renderer.WorldBounds();
    // The parent's z of 10 adds to the local {1, 2, 3}.
    ExpectNear(bounds.center, {1, 2, 13}, shape.mesh);
    ExpectNear(bounds.extents, shape.extents, shape.mesh);
  }
}

TEST_F(MeshRendererTest, MeshNamesThatAreNoResourcePathAreDroppedWithALine) {
  auto* renderer = Spawn<MeshRenderer>("Templates/Odd",
                                        R"({"name": "Odd", "components": [{"type": "MeshRenderer", "_mesh": "../Rock"}]})");
  ASSERT_TRUE(renderer);
  EXPECT_EQ(renderer->Shape(), MeshShape::None);
  // Asserted so that a last log line exists to be read below.
  ASSERT_EQ(world.Logs().Count("\"../Rock\" is neither a primitive nor a resource path"), 1);
  EXPECT_EQ(world.Logs().Lines().back().context, "Odd");
}

}  // namespace
}  // namespace engine
