// The engine's own wiring: each system runs in its stage of the frame without a test wiring
// it by hand, and stops with the time scale where it should.

#include <gtest/gtest.h>

#include "platform/motion/constraints.h"
#include "platform/motion/tween_system.h"
#include "platform/physics/physics.h"
#include "platform/scene/random_streams.h"
#include "platform/scene/scene.h"
#include "tests/support/test_world.h"

namespace engine {
namespace {

// Counts trigger entries on its own object, so a test can tell one passage from a report repeated
// in each frame of overlap.
class TriggerCounter : public Component {
 public:
  int entered = 0;

 protected:
  void OnTriggerEnter(Collider&) override { ++entered; }
};

TEST(EngineSystemsTest, PhysicsContactsArriveThroughTheFrame) {
  testing::TestWorld world;
  Scene& scene = world.GetScene();
  SceneObject& gate = scene.CreateObject("Gate");
  gate.Transform().SetPosition({0, 0, 5});
  gate.AddComponent<BoxCollider>().SetTrigger(true);
  TriggerCounter& counter = gate.AddComponent<TriggerCounter>();

  SceneObject& runner = scene.CreateObject("Runner");
  runner.SetTag("Player");
  RigidBody& body = runner.AddComponent<RigidBody>();
  body.SetKinematic(true);
  runner.AddComponent<CapsuleCollider>();
  world.RunFrames(1);

  for (int frame = 0; frame < 60; ++frame) {
    // Each target lies 0.2 beyond the current position, at most 12 units in all, which carries the
    // runner through the gate at z = 5. The one passage must count once.
    body.MovePosition(runner.Transform().Position() + glm::vec3(0, 0, 0.2f));
    world.RunFrames(1);
  }
  EXPECT_EQ(counter.entered, 1);
}

// A replay beside a live game, or a second test world: an engine's draws never move another's.
TEST(EngineSystemsTest, EachEngineDrawsFromStreamsOfItsOwn) {
  testing::TestWorld live;
  random::Stream& liveDraws = RandomStreamOf(live.GetScene(), "game.play");
  // Moves the live stream ten draws on. The replay's first draw must still equal the first draw of
  // a fresh stream with the same seed and name.
  for (int i = 0; i < 10; ++i) liveDraws.Bits();
  testing::TestWorld replay;
  EXPECT_EQ(RandomStreamOf(replay.GetScene(), "game.play").Bits(),
            random::Stream(random::kDefaultSeed, "game.play").Bits());
}

TEST(EngineSystemsTest, TweensAdvanceInScaledTimeAndConstraintsFollowAfterLateUpdate) {
  testing::TestWorld world;
  Scene& scene = world.GetScene();
  SceneObject& mover = scene.CreateObject("Mover");
  SceneObject& follower = scene.CreateObject("Follower");
  PositionConstraint& constraint = follower.AddComponent<PositionConstraint>();
  constraint.SetSource(0, ConstraintSource{mover, 1.0f});

  TweensOf(scene).MoveLocal(mover.Transform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
  world.RunSeconds(0.5);
  EXPECT_NEAR(mover.Transform().Position().x, 5.0f, 0.2f);
  // Far tighter than the tween's own tolerance: a constraint solved before the tween moved its
  // source would lag a frame behind and fail.
  EXPECT_NEAR(follower.Transform().Position().x, mover.Transform().Position().x, 1e-4f);

  world.GetClock().SetTimeScale(0.0f);
  world.RunSeconds(1.0);
  EXPECT_NEAR(mover.Transform().Position().x, 5.0f, 0.2f) << "no scaled time, no tween progress";
  world.GetClock().SetTimeScale(1.0f);
  // Half the tween is left, so a full second overruns it. It must stop exactly at 10, without
  // overshooting.
  world.RunSeconds(1.0);
  EXPECT_FLOAT_EQ(mover.Transform().Position().x, 10.0f);
}

}  // namespace
}  // namespace engine
