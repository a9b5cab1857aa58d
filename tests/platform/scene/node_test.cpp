/*
 * Checks how placements combine down a tree of scene objects: the scene tests set local values
 * through Transform() and compare the world values read back. Parent changes go through SetParent,
 * whose Reparent mode decides whether the world or the local placement survives. One test mixes
 * reads with writes, since a world value read earlier must not outlive a change higher up the
 * tree. Vectors are compared through ExpectNear, Euler conversions as quaternions.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/scene/scene.h"

namespace engine {
namespace {

// The tolerance is absolute and applies to each component, so it suits the small coordinates used
// here. A failure does not stop the test and is reported inside this helper, so the printed values
// help tell which check failed.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, 1e-4f)))
      << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") != (" << expected.x << ", " << expected.y
      << ", " << expected.z << ")";
}

TEST(NodeTest, WorldPlacementComposesParentRotationScaleAndPosition) {
  Scene scene;
  SceneObject& parent = scene.CreateObject("parent");
  parent.Transform().SetLocalPosition({10, 0, 0});
  parent.Transform().SetLocalEulerAngles({0, 90, 0});
  parent.Transform().SetLocalScale({2, 2, 2});
  SceneObject& child = scene.CreateObject("child", &parent);
  // Scale applies first, then rotation, then position: (0, 0, 1) doubles to (0, 0, 2), turns to
  // (2, 0, 0) and moves to (12, 0, 0).
  child.Transform().SetLocalPosition({0, 0, 1});

  // Turning +90 about Y takes forward (+Z) to +X.
  ExpectNear(child.Transform().Position(), {12, 0, 0});
  ExpectNear(child.Transform().Forward(), {1, 0, 0});
  ExpectNear(child.Transform().InverseTransformPoint({12, 0, 0}), {0, 0, 0});
}

TEST(NodeTest, ReparentingKeepsOrResetsTheWorldPlacement) {
  Scene scene;
  SceneObject& parent = scene.CreateObject("parent");
  parent.Transform().SetLocalPosition({5, 0, 0});
  parent.Transform().SetLocalEulerAngles({0, 45, 0});
  SceneObject& keeps = scene.CreateObject("keeps");
  keeps.Transform().SetLocalPosition({1, 2, 3});
  SceneObject& resets = scene.CreateObject("resets");
  resets.Transform().SetLocalPosition({1, 2, 3});

  keeps.SetParent(&parent, Reparent::KeepWorldPlacement);
  resets.SetParent(&parent, Reparent::KeepLocalPlacement);
  ExpectNear(keeps.Transform().Position(), {1, 2, 3});
  ExpectNear(resets.Transform().LocalPosition(), {1, 2, 3});
  EXPECT_EQ(parent.ChildCount(), 2);
  EXPECT_EQ(scene.RootCount(), 1);

  // No mode is passed, so the check below also pins the default: the world placement is kept.
  keeps.SetParent(nullptr);
  EXPECT_EQ(keeps.Parent(), nullptr);
  ExpectNear(keeps.Transform().Position(), {1, 2, 3});
}

// World placement is kept between reads; every kind of change read back after a read must show.
TEST(NodeTest, WorldPlacementReadBeforeAChangeFollowsIt) {
  Scene scene;
  SceneObject& top = scene.CreateObject("top");
  SceneObject& middle = scene.CreateObject("middle", &top);
  SceneObject& leaf = scene.CreateObject("leaf", &middle);
  SceneObject& elsewhere = scene.CreateObject("elsewhere");
  leaf.Transform().SetLocalPosition({0, 0, 1});
  ExpectNear(leaf.Transform().Position(), {0, 0, 1});

  top.Transform().SetLocalPosition({10, 0, 0});
  ExpectNear(leaf.Transform().Position(), {10, 0, 1});
  // The turn swings the leaf's offset from +Z to +X, giving 10 + 1 = 11. Tripling the top's scale
  // then stretches that offset to 3, giving 13.
  middle.Transform().SetLocalEulerAngles({0, 90, 0});
  ExpectNear(leaf.Transform().Position(), {11, 0, 0});
  ExpectNear(leaf.Transform().Forward(), {1, 0, 0});
  top.Transform().SetLocalScale({3, 3, 3});
  ExpectNear(leaf.Transform().LossyScale(), {3, 3, 3});
  ExpectNear(leaf.Transform().Position(), {13, 0, 0});

  // Moved under a parent that itself moved since it was last read.
  elsewhere.Transform().SetLocalPosition({0, 50, 0});
  middle.SetParent(&elsewhere, Reparent::KeepLocalPlacement);
  ExpectNear(leaf.Transform().Position(), {1, 50, 0});
  ExpectNear(leaf.Transform().LossyScale(), {1, 1, 1});
}

TEST(NodeTest, EulerDegreesRoundTrip) {
  const glm::vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 90, 0}, {10, 200, 30}, {45, 45, 45}, {350, 10, 5}};
  for (const glm::vec3& degrees : cases) {
    const glm::quat rotation = QuatFromEulerDegrees(degrees);
    const glm::quat again = QuatFromEulerDegrees(EulerDegreesFromQuat(rotation));
    // Different degrees can describe one rotation, such as a yaw of 200 and one of -160, so the
    // quaternions are compared. A quaternion and its negation are the same rotation too, hence the
    // absolute value.
    EXPECT_NEAR(std::abs(glm::dot(rotation, again)), 1.0f, 1e-5f) << degrees.x << " " << degrees.y << " " << degrees.z;
  }
}

TEST(NodeTest, LookAtPointsForwardAtTheTarget) {
  Scene scene;
  SceneObject& camera = scene.CreateObject("camera");
  camera.Transform().SetPosition({0, 5, -10});
  camera.Transform().LookAt({0, 0, 0});
  ExpectNear(camera.Transform().Forward(), glm::normalize(glm::vec3(0, -5, 10)));
  // Straight down has no natural roll; it must still point the right way, not produce NaNs.
  camera.Transform().LookAt({0, -100, -10});
  ExpectNear(camera.Transform().Forward(), {0, -1, 0});
}

}  // namespace
}  // namespace engine
