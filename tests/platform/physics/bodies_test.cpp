#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <glm/geometric.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/data/component_types.h"
#include "platform/data/instantiate.h"
#include "platform/data/template_loader.h"
#include "tests/platform/physics/physics_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

TEST_F(PhysicsTest, DynamicBodyGivenAnImpulseMovesFallsAndComesToRestOnAStaticBox) {
  // One unit thick and centred at -0.5, so its top lies at y = 0 and a unit box rests with its
  // centre at 0.5. The other ground boxes are placed in the same way.
  AddCollider<BoxCollider>(Make("Ground", {0, -0.5f, 0})).SetSize({20, 1, 20});
  SceneObject& crate = Make("Crate", {0, 3, 0});
  RigidBody& body = crate.AddComponent<RigidBody>();
  body.SetMass(2.0f);
  // Without rotation the crate cannot tip over, so its resting height stays half its size.
  body.SetFreezeRotation({true, true, true});
  AddCollider<BoxCollider>(crate);
  // The impulse is divided by the mass: 4 / 2 gives 2 units per second, about 0.2 units in the
  // first 0.1 s.
  body.AddImpulse({4, 0, 0});

  world.RunSeconds(0.1);
  EXPECT_GT(crate.Transform().Position().x, 0.1f);
  EXPECT_LT(crate.Transform().Position().y, 3.0f);
  EXPECT_THAT(journal, IsEmpty());

  world.RunSeconds(3.0);
  const glm::vec3 rest = crate.Transform().Position();
  EXPECT_NEAR(rest.y, 0.5f, 0.05f);
  EXPECT_GT(rest.x, 0.5f);
  EXPECT_LT(glm::length(body.Velocity()), 0.05f);
  // Each side is told about the other, and the order of the two messages is left open.
  EXPECT_THAT(journal, UnorderedElementsAre("Crate collision Ground (static)", "Ground collision Crate (body)"));

  // Resting, it stays put and raises nothing more.
  world.RunSeconds(1.0);
  EXPECT_NEAR(crate.Transform().Position().x, rest.x, 1e-3f);
  EXPECT_EQ(journal.size(), 2u);
}

TEST_F(PhysicsTest, BallRollingAlongTheGroundEntersItOnce) {
  // 100 units to either side, so the ball cannot roll off and touch the ground anew.
  AddCollider<BoxCollider>(Make("Ground", {0, -0.5f, 0})).SetSize({200, 1, 20});
  SceneObject& ball = Make("Ball", {0, 0.5f, 0});
  ball.AddComponent<RigidBody>().SetVelocity({6, 0, 0});
  AddCollider<SphereCollider>(ball);

  world.RunSeconds(4.0);

  EXPECT_GT(ball.Transform().Position().x, 10.0f);
  // The point of contact moves all the time, yet it remains one contact and is entered once.
  EXPECT_THAT(journal, UnorderedElementsAre("Ball collision Ground (static)", "Ground collision Ball (body)"));
}

TEST_F(PhysicsTest, BodyRestingOnAColliderThatIsSwitchedOffFallsAgain) {
  SceneObject& ground = Make("Ground", {0, -0.5f, 0});
  AddCollider<BoxCollider>(ground).SetSize({20, 1, 20});
  SceneObject& crate = Make("Crate", {0, 1, 0});
  crate.AddComponent<RigidBody>();
  AddCollider<SphereCollider>(crate);
  world.RunSeconds(4.0);  // long enough for the body to fall asleep
  ASSERT_NEAR(crate.Transform().Position().y, 0.5f, 0.05f);

  ground.SetActive(false);
  world.RunSeconds(0.5);

  // The crate rested at 0.5, so it has dropped by more than a whole unit.
  EXPECT_LT(crate.Transform().Position().y, -0.5f);
}

// A child collider moved inside its body reshapes the body where it is; a body asleep on the
// ground must notice that its collider no longer stands there.
TEST_F(PhysicsTest, SleepingBodyFallsWhenItsChildColliderIsMovedOffTheGround) {
  AddCollider<BoxCollider>(Make("Ground", {0, -0.5f, 0})).SetSize({4, 1, 4});
  SceneObject& crate = Make("Crate", {0, 0.5f, 0});
  crate.AddComponent<RigidBody>().SetFreezeRotation({true, true, true});
  SceneObject& foot = Make("Foot", {0, 0, 0}, &crate);
  AddCollider<BoxCollider>(foot);
  world.RunSeconds(4.0);  // long enough for the body to fall asleep
  ASSERT_NEAR(crate.Transform().Position().y, 0.5f, 0.05f);

  // The ground ends at x = 2 and the box now spans 2.5 to 3.5, so nothing stands on it although
  // the crate's own centre is still above.
  foot.Transform().SetLocalPosition({3, 0, 0});
  world.RunSeconds(0.1);
  foot.Transform().SetLocalPosition({6, 0, 0});  // a second move of the same child, in place
  world.RunSeconds(1.0);

  EXPECT_LT(crate.Transform().Position().y, -1.0f);
}

// Debris shrinks on every frame while it lies about: its body must keep its footing on its new
// size, and what rests on it must follow it down.
TEST_F(PhysicsTest, ShrinkingBodyKeepsRestingAndWhatLiesOnItFollows) {
  AddCollider<BoxCollider>(Make("Ground", {0, -0.5f, 0})).SetSize({20, 1, 20});
  SceneObject& base = Make("Base", {0, 0.5f, 0});
  base.AddComponent<RigidBody>().SetFreezeRotation({true, true, true});
  AddCollider<BoxCollider>(base);
  SceneObject& top = Make("Top", {0, 1.5f, 0});
  top.AddComponent<RigidBody>().SetFreezeRotation({true, true, true});
  // Narrower than the base will be at the end, 0.4 against 0.5, so it still fits on top.
  AddCollider<BoxCollider>(top).SetSize({0.4f, 1, 0.4f});
  world.RunSeconds(4.0);  // long enough for both to fall asleep
  ASSERT_NEAR(top.Transform().Position().y, 1.5f, 0.05f);

  for (int frame = 1; frame <= 30; ++frame) {
    // Scales from 1 down to 0.5 in 30 even steps, with a frame after each so that physics sees the
    // sizes in between.
    base.Transform().SetLocalScale(glm::vec3(1.0f - 0.5f * static_cast<float>(frame) / 30.0f));
    world.RunFrames(1);
  }
  world.RunSeconds(1.0);

  EXPECT_NEAR(base.Transform().Position().y, 0.25f, 0.05f);
  // The base is now 0.5 high, and the top's half height of 0.5 comes on that: 1.0.
  EXPECT_NEAR(top.Transform().Position().y, 1.0f, 0.05f);
}

// A body whose one collider sits on its own node is simulated as that shape alone, and as a
// compound once a second collider joins or the one it has moves off its centre; each change
// below must leave it standing on the shape it has now.
TEST_F(PhysicsTest, BodyStandsOnWhatItsCollidersBecome) {
  AddCollider<BoxCollider>(Make("Ground", {0, -0.5f, 0})).SetSize({20, 1, 20});
  SceneObject& crate = Make("Crate", {0, 0.5f, 0});
  crate.AddComponent<RigidBody>().SetFreezeRotation({true, true, true});
  BoxCollider& box = AddCollider<BoxCollider>(crate);
  world.RunSeconds(1.0);
  ASSERT_NEAR(crate.Transform().Position().y, 0.5f, 0.05f);

  box.SetSize({1, 0.5f, 1});  // a new shape of its own
  world.RunSeconds(1.0);
  EXPECT_NEAR(crate.Transform().Position().y, 0.25f, 0.05f);

  SceneObject& foot = Make("Foot", {0, -0.5f, 0}, &crate);  // from -0.75 to -0.25 under the crate
  BoxCollider& footBox = AddCollider<BoxCollider>(foot);
  footBox.SetSize(glm::vec3(0.5f));
  world.RunSeconds(1.0);
  EXPECT_NEAR(crate.Transform().Position().y, 0.75f, 0.05f);
  EXPECT_THAT(journal, ::testing::Contains("Foot collision Ground (static)"));

  footBox.SetEnabled(false);
  world.RunSeconds(1.0);
  EXPECT_NEAR(crate.Transform().Position().y, 0.25f, 0.05f);

  box.SetCenter({0, 0.25f, 0});
  world.RunSeconds(1.0);
  EXPECT_NEAR(crate.Transform().Position().y, 0.0f, 0.05f);
}

// Pieces of two broken things slide into each other, two pieces of one thing into each other,
// and a piece into an ordinary crate; all of them stay on the ground.
TEST_F(PhysicsTest, DebrisMeetsItsOwnThingsDebrisAndEverythingButOtherDebris) {
  AddCollider<BoxCollider>(Make("Ground", {0, -0.5f, 0})).SetSize({40, 1, 40});
  SceneObject& wallA = Make("WallA", {0, 0, 0});
  SceneObject& wallB = Make("WallB", {0, 0, 0});
  auto slider = [&](const std::string& name, SceneObject* parent, const glm::vec3& position, float speed,
                    bool debris) -> SceneObject& {
    SceneObject& object = Make(name, position, parent);
    RigidBody& body = object.AddComponent<RigidBody>();
    body.SetFreezeRotation({true, true, true});
    body.SetDebris(debris);
    body.SetVelocity({speed, 0, 0});
    AddCollider<BoxCollider>(object);
    return object;
  };
  SceneObject& left = slider("Left", &wallA, {-2, 0.5f, 0}, 6, true);
  SceneObject& right = slider("Right", &wallB, {2, 0.5f, 0}, -6, true);
  SceneObject& near = slider("Near", &wallA, {-2, 0.5f, -5}, 6, true);
  SceneObject& far = slider("Far", &wallA, {2, 0.5f, -5}, -6, true);
  SceneObject& thrown = slider("Thrown", &wallB, {-2, 0.5f, 5}, 6, true);
  SceneObject& crate = slider("Crate", nullptr, {2, 0.5f, 5}, -6, false);

  world.RunSeconds(1.5);

  EXPECT_GT(left.Transform().Position().x, right.Transform().Position().x);
  EXPECT_LT(near.Transform().Position().x, far.Transform().Position().x);
  EXPECT_LT(thrown.Transform().Position().x, crate.Transform().Position().x);
  for (const SceneObject* object : {&left, &right, &near, &far, &thrown, &crate}) {
    EXPECT_NEAR(object->Transform().Position().y, 0.5f, 0.05f) << object->Name();
  }
  EXPECT_THAT(journal, ::testing::Contains("Thrown collision Crate (body)"));
  EXPECT_THAT(journal, ::testing::Contains("Near collision Far (body)"));
  EXPECT_THAT(journal, ::testing::Not(::testing::Contains("Left collision Right (body)")));
}

// No body comes or goes here: only the change of parent tells the collider that its body changed.
TEST_F(PhysicsTest, BodyGivenAColliderByReparentingRestsOnIt) {
  AddCollider<BoxCollider>(Make("Ground", {0, -0.5f, 0})).SetSize({20, 1, 20});
  SceneObject& holder = Make("Holder", {8, 5, 0});
  AddKinematic(holder);
  SceneObject& foot = Make("Foot", {0, 0, 0}, &holder);
  AddCollider<BoxCollider>(foot);
  SceneObject& faller = Make("Faller", {0, 3, 0});
  faller.AddComponent<RigidBody>().SetFreezeRotation({true, true, true});
  world.RunFrames(2);

  // Keeping the local placement puts the foot at the faller's centre instead of leaving it near
  // the holder. The faller has no other collider, so it would drop through the ground without it.
  foot.SetParent(&faller, Reparent::KeepLocalPlacement);
  world.RunSeconds(2.0);

  EXPECT_NEAR(faller.Transform().Position().y, 0.5f, 0.05f);
}

// A kinematic character whose capsule sits on a child node, and a static trigger hanging above
// it out of reach; each change below must bring the capsule (or the trigger) into contact.
struct Reshape {
  const char* name;
  // Makes one change to the settled scene; it gets the body's node, the capsule's node and the
  // trigger's node, and uses the one it needs.
  std::function<void(SceneObject& character, SceneObject& capsuleNode, SceneObject& high)> apply;
  // Makes a failure print the case name in place of the raw bytes of the struct.
  friend void PrintTo(const Reshape& value, std::ostream* out) { *out << value.name; }
};

class ColliderFollowsTest : public PhysicsTest, public ::testing::WithParamInterface<Reshape> {};

TEST_P(ColliderFollowsTest, AfterItsNodeOrShapeChanges) {
  SceneObject& character = Make("Character", {0, 0, 0});
  AddKinematic(character);
  SceneObject& capsuleNode = Make("Capsule", {0, 0, 0}, &character);
  CapsuleCollider& capsule = AddCollider<CapsuleCollider>(capsuleNode);
  capsule.SetRadius(0.5f);
  capsule.SetHeight(2.0f);  // y from -1 to 1
  // An empty parent for the trigger, so that a case can move an ancestor and leave the trigger's
  // own node alone.
  SceneObject& anchor = GetScene().CreateObject("Anchor");
  SceneObject& high = Make("High", {0, 6.5f, 0}, &anchor);  // y from 6 to 7
  AddCollider<BoxCollider>(high, true).SetSize({2, 1, 2});

  world.RunSeconds(0.2);
  // The capsule ends at y = 1 and the trigger begins at 6, so a message here would mean that the
  // starting layout is wrong.
  ASSERT_THAT(journal, IsEmpty());

  GetParam().apply(character, capsuleNode, high);
  world.RunSeconds(0.2);

  // The capsule belongs to the character's body, so both the body's node and the collider's node
  // hear of the trigger, while the trigger hears once, of the collider.
  EXPECT_THAT(journal, UnorderedElementsAre("Character trigger High", "Capsule trigger High", "High trigger Capsule"));
}

// The cases close the gap from either side. The scaled trigger, for example, grows to 12 units
// around 6.5 and reaches down to 0.5, below the capsule's top. The names become part of the test
// names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Physics, ColliderFollowsTest,
    ::testing::Values(
        Reshape{"ChildNodeMovedUp",
                [](SceneObject&, SceneObject& node, SceneObject&) { node.Transform().SetLocalPosition({0, 6.5f, 0}); }},
        Reshape{"CapsuleMadeTaller",
                [](SceneObject&, SceneObject& node, SceneObject&) {
                  // A height of 13 reaches 6.5 up from the centre, into the trigger.
                  if (auto* capsule = node.GetComponent<CapsuleCollider>()) capsule->SetHeight(13.0f);
                }},
        Reshape{"CapsuleCentreRaised",
                [](SceneObject&, SceneObject& node, SceneObject&) {
                  if (auto* capsule = node.GetComponent<CapsuleCollider>()) capsule->SetCenter({0, 6.5f, 0});
                }},
        Reshape{"BodyNodeMovedByGameCode",
                [](SceneObject& character, SceneObject&, SceneObject&) {
                  character.Transform().SetPosition({0, 6.5f, 0});
                }},
        Reshape{"BodyScaledUp",
                [](SceneObject& character, SceneObject&, SceneObject&) {
                  // Scaling the parent stretches the child's capsule too: its top goes from 1 to
                  // 7.
                  character.Transform().SetLocalScale({1, 7, 1});
                }},
        Reshape{"StaticTriggerMoved",
                [](SceneObject&, SceneObject&, SceneObject& high) { high.Transform().SetLocalPosition({0, 0, 0}); }},
        Reshape{"StaticTriggerAncestorMoved",
                [](SceneObject&, SceneObject&, SceneObject& high) {
                  if (SceneObject* anchor = high.Parent()) anchor->Transform().SetLocalPosition({0, -6.5f, 0});
                }},
        Reshape{"StaticTriggerScaledUp",
                [](SceneObject&, SceneObject&, SceneObject& high) { high.Transform().SetLocalScale({1, 12, 1}); }}),
    [](const ::testing::TestParamInfo<Reshape>& tested) { return tested.param.name; });

TEST_F(PhysicsTest, TemplatesSetEveryFieldByName) {
  const char* text = R"({"name": "Runner", "components": [
      {"type": "RigidBody", "isKinematic": true, "mass": 3, "useGravity": false, "freezeRotationY": true, "isDebris": true},
      {"type": "CapsuleCollider", "isTrigger": true, "center": [0.42, -2, 0], "radius": 1.3, "height": 5},
      {"type": "BoxCollider", "center": [0, 1, 0], "size": [1, 2, 3]},
      {"type": "SphereCollider", "radius": 0.25}]})";
  LoadErrors errors;
  const std::shared_ptr<const Template> source = ParseTemplate(world.GetResources(), "Runner", text, errors);
  ASSERT_TRUE(source) << (errors.Empty() ? "" : errors.Lines().front());

  SceneObject& runner = Instantiate(GetScene(), *source);

  const RigidBody* body = runner.GetComponent<RigidBody>();
  const CapsuleCollider* capsule = runner.GetComponent<CapsuleCollider>();
  const BoxCollider* box = runner.GetComponent<BoxCollider>();
  const SphereCollider* sphere = runner.GetComponent<SphereCollider>();
  ASSERT_TRUE(body && capsule && box && sphere);
  EXPECT_TRUE(body->IsKinematic());
  EXPECT_EQ(body->Mass(), 3.0f);
  EXPECT_FALSE(body->UseGravity());
  EXPECT_TRUE(body->FreezeRotation().y);
  EXPECT_TRUE(body->IsDebris());
  EXPECT_TRUE(capsule->IsTrigger());
  EXPECT_EQ(capsule->Center(), glm::vec3(0.42f, -2, 0));
  EXPECT_EQ(capsule->Radius(), 1.3f);
  EXPECT_EQ(capsule->Height(), 5.0f);
  EXPECT_EQ(box->Size(), glm::vec3(1, 2, 3));
  EXPECT_EQ(sphere->Radius(), 0.25f);
  EXPECT_EQ(capsule->AttachedRigidbody(), body);
  world.RunFrames(3);  // the copy joins the world and steps without complaint
  EXPECT_THAT(world.Logs().Lines(), IsEmpty());
}

TEST_F(PhysicsTest, BadShapeDataIsLoggedOnceAndTheShapeStillWorks) {
  SceneObject& wave = Make("Wave", {0, 0, -3});
  // From z = -3 at 10 units per second it passes right through the wall within the second, so the
  // contact does not depend on where it ends.
  AddKinematic(wave).SetVelocity({0, 0, 10});
  AddCollider<SphereCollider>(wave, true).SetRadius(-0.5f);
  AddCollider<BoxCollider>(Make("Wall", {0, 0, 0}));

  world.RunSeconds(1.0);

  // Counted after a full second of steps, so the message is not repeated as the simulation goes
  // on.
  EXPECT_EQ(world.Logs().Count("negative or invalid size"), 1);
  EXPECT_THAT(journal, UnorderedElementsAre("Wave trigger Wall", "Wall trigger Wave"));
}

}  // namespace
}  // namespace engine::testing
