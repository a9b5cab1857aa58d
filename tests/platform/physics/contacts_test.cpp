/*
 * Moves bodies into triggers and solid colliders and compares the contact lines they cause with an
 * exact expected list. Objects built by Make carry a ContactLog, and all of these write to the one
 * journal of the fixture, so a line names its receiver first and the other side's tag last. A test
 * builds its scene, runs the world for some simulated time, then matches the whole journal, so an
 * extra or repeated contact fails it as surely as a lost one. Matching ignores order except where
 * one receiver's lines are filtered out first.
 */
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/physics/physics_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// A kinematic player (body on the root, capsule on a child) walked by MovePosition from z = -5
// through a door-like static trigger at the origin, and on to z = +10.
class WalkThroughTest : public PhysicsTest {
 public:
  // The members are initialised in the order they are declared, so player must stay above
  // playerCollider, which takes its address. Make sets a local position, so the child's {0, 0, 0}
  // puts it at the player's z = -5.
  WalkThroughTest()
      : player(Make("Player", {0, 0, -5})),
        playerCollider(Make("Player", {0, 0, 0}, &player)),
        door(Make("Door", {0, 0, 0})) {
    // The body and the Mover must share an object, because Mover looks for the body on its own
    // object and does nothing without one.
    AddKinematic(player);
    player.AddComponent<Mover>().velocity = {0, 0, 10};
    CapsuleCollider& capsule = AddCollider<CapsuleCollider>(playerCollider);
    capsule.SetRadius(0.5f);
    capsule.SetHeight(2.0f);
    // Make gave both objects the name and tag "Player". Only the name changes here: receivers are
    // logged by name and can now be told apart, while the door still logs the tag "Player".
    playerCollider.SetName("PlayerCollider");
    AddCollider<BoxCollider>(door, true).SetSize({4, 4, 0.5f});
  }

  // Public, because the SwitchOff lambdas reach these objects from outside the class.
  SceneObject& player;
  SceneObject& playerCollider;
  SceneObject& door;
};

TEST_F(WalkThroughTest, KinematicCapsuleEnteringStaticTriggerRaisesOneEnterOnEachSide) {
  // 1.5 s at 10 units a second is 15 units, from z = -5 to z = 10.
  world.RunSeconds(1.5);

  // Both the collider's object and the object holding its body hear it, once each.
  EXPECT_THAT(journal, UnorderedElementsAre("Player trigger Door", "PlayerCollider trigger Door", "Door trigger Player"));
  // Arriving near 10 also shows that the trigger did not hold the player back.
  EXPECT_NEAR(player.Transform().Position().z, 10.0f, 0.25f);
}

// One way to take a collider out of play, applied to the finished scene before the walk. The name
// becomes the test's suffix, so it must be unique and made of letters, digits or underscores.
struct SwitchOff {
  const char* name;
  std::function<void(WalkThroughTest&)> apply;
  friend void PrintTo(const SwitchOff& value, std::ostream* out) { *out << value.name; }
};

class SwitchedOffColliderTest : public WalkThroughTest, public ::testing::WithParamInterface<SwitchOff> {};

// The walk is the one that logs three lines in WalkThroughTest, so an empty journal here is due to
// the switch.
TEST_P(SwitchedOffColliderTest, RaisesNothing) {
  GetParam().apply(*this);
  world.RunSeconds(1.5);
  EXPECT_THAT(journal, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Physics, SwitchedOffColliderTest,
    ::testing::Values(
        SwitchOff{"TriggerComponentDisabled", [](WalkThroughTest& fixture) { if (auto* collider = fixture.door.GetComponent<Collider>()) collider->SetEnabled(false); }},
        SwitchOff{"TriggerObjectInactive", [](WalkThroughTest& fixture) { fixture.door.SetActive(false); }},
        SwitchOff{"TriggerAncestorInactive",
                  [](WalkThroughTest& fixture) {
                    // The door's own active flag is left alone; only its new parent is switched
                    // off. The holder comes from CreateObject rather than Make, so it has no
                    // ContactLog.
                    SceneObject& holder = fixture.GetScene().CreateObject("Holder");
                    fixture.door.SetParent(&holder);
                    holder.SetActive(false);
                  }},
        SwitchOff{"TriggerDestroyed", [](WalkThroughTest& fixture) { if (auto* collider = fixture.door.GetComponent<Collider>()) fixture.GetScene().Destroy(*collider); }},
        SwitchOff{"MoverColliderDisabled",
                  [](WalkThroughTest& fixture) { if (auto* collider = fixture.playerCollider.GetComponent<Collider>()) collider->SetEnabled(false); }},
        SwitchOff{"MoverColliderSwitchedOffAfterAStep",
                  [](WalkThroughTest& fixture) {
                    // Lets the capsule take part in the simulation before it goes. Its front
                    // starts at z = -4.5 and the door's face is at -0.25, so at 10 units a second
                    // contact is still about 0.4 s away.
                    fixture.world.RunFrames(2);
                    fixture.playerCollider.SetActive(false);
                  }}),
    [](const ::testing::TestParamInfo<SwitchOff>& tested) { return tested.param.name; });

// A kinematic sphere moved through a target; which hook both sides hear depends on the triggers.
struct Pairing {
  const char* name;
  bool moverTrigger;
  bool targetTrigger;
  bool targetKinematic;
  // The full journal, in any order. "(body)" or "(static)" describes the other side of the
  // contact, not the receiver.
  std::vector<std::string> expected;
  friend void PrintTo(const Pairing& value, std::ostream* out) { *out << value.name; }
};

class PairingTest : public PhysicsTest, public ::testing::WithParamInterface<Pairing> {};

// In 1 s the sphere goes from z = -3 to about 7, right through the target, so one enter per side
// must cover the whole passage.
TEST_P(PairingTest, TriggerAndSolidContactsAreToldApart) {
  const Pairing& pairing = GetParam();
  SceneObject& mover = Make("Mover", {0, 0, -3});
  AddKinematic(mover);
  mover.AddComponent<Mover>().velocity = {0, 0, 10};
  AddCollider<SphereCollider>(mover, pairing.moverTrigger);
  SceneObject& target = Make("Target", {0, 0, 0});
  if (pairing.targetKinematic) AddKinematic(target);
  AddCollider<BoxCollider>(target, pairing.targetTrigger);

  world.RunSeconds(1.0);

  EXPECT_THAT(journal, ::testing::UnorderedElementsAreArray(pairing.expected));
}

// One trigger on either side is enough for both to hear the trigger hook; the collision hook needs
// two solids. Against a static solid the two lines differ: the mover meets "(static)", the target
// meets "(body)".
INSTANTIATE_TEST_SUITE_P(
    Physics, PairingTest,
    ::testing::Values(
        Pairing{"SolidIntoStaticTrigger", false, true, false, {"Mover trigger Target", "Target trigger Mover"}},
        Pairing{"TriggerIntoStaticSolid", true, false, false, {"Mover trigger Target", "Target trigger Mover"}},
        Pairing{"TriggerIntoStaticTrigger", true, true, false, {"Mover trigger Target", "Target trigger Mover"}},
        Pairing{"SolidIntoStaticSolid", false, false, false,
                {"Mover collision Target (static)", "Target collision Mover (body)"}},
        Pairing{"SolidIntoKinematicSolid", false, false, true,
                {"Mover collision Target (body)", "Target collision Mover (body)"}},
        Pairing{"TriggerIntoKinematicSolid", true, false, true, {"Mover trigger Target", "Target trigger Mover"}}),
    [](const ::testing::TestParamInfo<Pairing>& tested) { return tested.param.name; });

TEST_F(PhysicsTest, CollidersOfADestroyedBodyStayAsStaticColliders) {
  SceneObject& mover = Make("Mover", {0, 0, -3});
  AddKinematic(mover).SetVelocity({0, 0, 10});
  AddCollider<SphereCollider>(mover);
  SceneObject& crate = Make("Crate", {0, 0, 0});
  // Destroy is called before the box is added and before any frame runs, so "(static)" below shows
  // that the box is not tied to the former body.
  GetScene().Destroy(AddKinematic(crate));
  AddCollider<BoxCollider>(crate);

  world.RunSeconds(1.0);

  EXPECT_THAT(journal, UnorderedElementsAre("Mover collision Crate (static)", "Crate collision Mover (body)"));
}

TEST_F(PhysicsTest, BodyAddedLaterTakesOverTheCollidersBelowIt) {
  SceneObject& crate = Make("Crate", {0, 0, -3});
  AddCollider<BoxCollider>(Make("Lid", {0, 0.5f, 0}, &crate));
  SceneObject& wall = Make("Wall", {0, 0, 0});
  AddCollider<BoxCollider>(wall);
  // Lets the lid and the wall settle as static colliders, so that the body really does come later.
  world.RunFrames(2);

  // Neither the crate nor its lid moves: only the new body can make the lid meet a static wall.
  AddKinematic(crate);
  world.RunFrames(2);
  wall.Transform().SetPosition({0, 0, -3});
  world.RunFrames(2);

  // The contact is heard by the lid and by the crate holding its body, but the wall hears it once,
  // under the lid's tag.
  EXPECT_THAT(journal, UnorderedElementsAre("Lid collision Wall (static)", "Crate collision Wall (static)",
                                            "Wall collision Lid (body)"));
}

TEST_F(PhysicsTest, VelocityDrivenTriggerReportsEachWallItPassesInOrder) {
  SceneObject& wave = Make("Wave", {0, 0, 0});
  AddKinematic(wave).SetVelocity({0, 0, 20});
  AddCollider<SphereCollider>(wave, true);
  for (int i = 0; i < 5; ++i) {
    // The walls stand at z = 3, 6, 9, 12 and 15, all within the 30 units covered in 1.5 s.
    AddCollider<BoxCollider>(Make("Wall" + std::to_string(i), {0, 0, 3.0f + 3.0f * i})).SetSize({4, 4, 0.5f});
  }

  world.RunSeconds(1.5);

  std::vector<std::string> heardByWave;
  for (const std::string& line : journal) {
    // The walls log too, and only the wave's own lines have an order to check. The space in the
    // prefix ends the name.
    if (line.starts_with("Wave ")) heardByWave.push_back(line);
  }
  EXPECT_THAT(heardByWave, ElementsAre("Wave trigger Wall0", "Wave trigger Wall1", "Wave trigger Wall2",
                                       "Wave trigger Wall3", "Wave trigger Wall4"));
  // Five walls with one line on each side.
  EXPECT_EQ(journal.size(), 10u);
  EXPECT_NEAR(wave.Transform().Position().z, 30.0f, 0.5f);
}

// A trigger held still against the ground at a given height: a sunk saw disc (its centre inside
// the ground), one that dips into it, and one hanging clear above it; and the same with the
// shapes the other way round (a box trigger over a static ball).
struct Resting {
  const char* name;
  // When false the shapes swap, and height is then measured to the bottom face of the box, not to
  // its centre.
  bool sphereTrigger;
  float height;  // of the trigger's centre; the ground's top is at 0, the sphere's radius is 1
  bool touches;
  friend void PrintTo(const Resting& value, std::ostream* out) { *out << value.name; }
};

class RestingTriggerTest : public PhysicsTest, public ::testing::WithParamInterface<Resting> {};

TEST_P(RestingTriggerTest, EntersOnceWhenItTouchesAndNeverWhenClear) {
  const Resting& resting = GetParam();
  SceneObject& holder = Make("Holder", {0, resting.height, 0});
  AddKinematic(holder);
  SceneObject& ground = Make("Ground", {0, -1, 0});
  if (resting.sphereTrigger) {
    // At height 0.5 the sphere reaches down to -0.5 and touches; at 1.2 it ends at 0.2, clear of
    // the ground.
    AddCollider<SphereCollider>(holder, true).SetRadius(1.0f);
    AddCollider<BoxCollider>(ground).SetSize({10, 2, 10});
  } else {
    // Half the box's size of 2 is added, so height 0.2 puts the centre at 1.2 and the bottom face
    // at 0.2.
    holder.Transform().SetLocalPosition({0, resting.height + 1.0f, 0});  // its bottom face at `height`
    AddCollider<BoxCollider>(holder, true).SetSize({2, 2, 2});
    ground.Transform().SetLocalPosition({0, -1, 0});
    AddCollider<SphereCollider>(ground).SetRadius(1.0f);  // its top at 0
  }

  // Nothing moves, so the overlap alone must raise the enter, and holding it for a second would
  // expose repeats.
  world.RunSeconds(1.0);

  if (resting.touches) {
    EXPECT_THAT(journal, UnorderedElementsAre("Holder trigger Ground", "Ground trigger Holder"));
  } else {
    EXPECT_THAT(journal, IsEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(Physics, RestingTriggerTest,
                         ::testing::Values(Resting{"SphereSunkPastItsCentre", true, -0.5f, true},
                                           Resting{"SphereDipping", true, 0.5f, true},
                                           Resting{"SphereClear", true, 1.2f, false},
                                           Resting{"BoxSunkIntoABall", false, -0.5f, true},
                                           Resting{"BoxClearOfABall", false, 0.2f, false}),
                         [](const ::testing::TestParamInfo<Resting>& tested) { return tested.param.name; });

}  // namespace
}  // namespace engine::testing
