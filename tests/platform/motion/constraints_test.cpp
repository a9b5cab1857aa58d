/*
 * Places constrained objects by hand-computed geometry and checks where they end up after a frame.
 * The position test keeps one constraint through a chain of changes, from one source to two, to
 * half weight, to no sources and finally to inactive, so each step starts from the state the last
 * one left. The look-at test moves a camera around a fixed object and checks its forward and up
 * directions. Constraints act while the world runs, so a frame must pass between a change and its
 * check.
 */
#include <gtest/gtest.h>

#include "platform/motion/constraints.h"
#include "tests/platform/motion/animation_fixture.h"

namespace engine {
namespace {

class ConstraintsTest : public testing::AnimationTest {};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
  // Reports per axis. A failure here names this line and not the caller, which is why some callers
  // add a SCOPED_TRACE.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4f) << "axis " << i;
}

TEST_F(ConstraintsTest, PositionConstraintFollowsTheWeightedSourcesWithItsOffset) {
  // The source is named by the "id" of a sibling in the same template, so instantiating must turn
  // "#target" into the copied object.
  Write("Templates/Rig", R"({"name": "Level", "children": [
      {"name": "Target", "id": "target", "position": [1, 2, 3]},
      {"name": "Rig", "components": [{"type": "PositionConstraint",
         "_sources": [{"source": "#target", "weight": 1}], "_translationOffset": [0, 5, -10],
         "_translationAtRest": [0, 1, 0]}]}]})");
  const auto loaded = GetResources().Load<Template>("Templates/Rig");
  ASSERT_TRUE(loaded);
  SceneObject* level = &Instantiate(GetScene(), *loaded);
  auto* constraint = level->Child(1).GetComponent<PositionConstraint>();
  ASSERT_TRUE(constraint);
  // Moving the parent tells world from local space: the target is now at (1, 2, 103), and the
  // offset (0, 5, -10) gives (1, 7, 93).
  level->Transform().SetPosition({0, 0, 100});
  SceneObject& target = *GetScene().FindObject("Level/Target");

  world.RunFrames(1);
  ExpectNear(constraint->Transform().Position(), {1, 7, 93});

  SceneObject& other = GetScene().CreateObject("Other");
  other.Transform().SetPosition({5, 2, 103});
  // Weights are shares of their sum: x = (1 * 1 + 3 * 5) / 4 = 4, while y and z are the same for
  // both sources.
  constraint->AddSource({&other, 3.0f});
  world.RunFrames(1);
  ExpectNear(constraint->Transform().Position(), {4, 7, 93});

  constraint->SetWeight(0.5f);
  world.RunFrames(1);
  {
    SCOPED_TRACE("half way from the rest position");
    // The rest position is local to the parent, so it is (0, 1, 100) in the world; halfway to (4,
    // 7, 93) is (2, 4, 96.5).
    ExpectNear(constraint->Transform().Position(), {2, 4, 96.5f});
  }

  // Full weight again, so that coming to rest can only be due to the lost sources.
  constraint->SetWeight(1.0f);
  GetScene().Destroy(other);
  GetScene().Destroy(target);
  world.RunFrames(2);
  {
    SCOPED_TRACE("no source left: at rest");
    ExpectNear(constraint->Transform().Position(), {0, 1, 100});
  }

  constraint->SetConstraintActive(false);
  // An active constraint would go to (0, 5, 90) with this source.
  constraint->SetSource(0, {level, 1.0f});
  world.RunFrames(1);
  {
    SCOPED_TRACE("inactive constraints stay put");
    ExpectNear(constraint->Transform().Position(), {0, 1, 100});
  }
}

TEST_F(ConstraintsTest, LookAtConstraintTurnsTheForwardAxisToTheSource) {
  SceneObject& camera = GetScene().CreateObject("Camera");
  SceneObject& flash = GetScene().CreateObject("Flash");
  flash.Transform().SetPosition({0, 0, 10});
  auto& constraint = flash.AddComponent<LookAtConstraint>();
  constraint.SetSource(0, {&camera, 1.0f});

  const struct {
    glm::vec3 camera;
    glm::vec3 forward;
  } cases[] = {{{0, 0, 0}, {0, 0, -1}}, {{10, 0, 10}, {1, 0, 0}}, {{0, 5, 15}, {0, 0.7071068f, 0.7071068f}}};
  // The object stays at (0, 0, 10), so the last camera lies at (0, 5, 5) from it, which normalizes
  // to 0.7071 on y and z.
  for (const auto& look : cases) {
    camera.Transform().SetPosition(look.camera);
    world.RunFrames(1);
    ExpectNear(flash.Transform().Forward(), look.forward);
    EXPECT_GT(flash.Transform().Up().y, 0.0f) << "kept upright";
  }

  SceneObject& tilted = GetScene().CreateObject("Tilted");
  tilted.Transform().SetEulerAngles({0, 0, 90});
  // Turned by 90 degrees about z, its up vector lies along the x axis, square to the view
  // direction, so the constraint can match it exactly.
  constraint.SetUpObject(&tilted);
  camera.Transform().SetPosition({0, 0, 0});
  world.RunFrames(1);
  ExpectNear(flash.Transform().Forward(), {0, 0, -1});
  ExpectNear(flash.Transform().Up(), tilted.Transform().Up());
}

}  // namespace
}  // namespace engine
