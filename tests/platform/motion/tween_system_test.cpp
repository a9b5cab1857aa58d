/*
 * Exercises the tween system: how values move, loop, wait, are killed and report their end. Many
 * tests step the system by hand in fixed frames; others run whole frames of the test world, whose
 * motion stage feeds the clock's delta time to the same system. Tweens write to plain floats or
 * scene nodes, and their handles are kept to check that a finished or killed tween can no longer
 * be reached. Durations and frames are often chosen so that expected values can be worked out and
 * compared exactly.
 */
#include "platform/motion/tween_system.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/scene/random.h"
#include "platform/scene/scene.h"
#include "tests/support/test_world.h"

namespace engine::testing {
namespace {

// A value held by a component, as a material colour or a fill amount would be.
class Holder : public Component {
 public:
  float value = 0.0f;
};

class TweenTest : public ::testing::Test {
 protected:
  TweenTest() {
    world.GetScene().Services().Provide(tweens);
    // Lets the world's frames drive the tweens by the clock's delta time. Tests that call Advance
    // run no frames, so no step is counted twice.
    world.GetEngine().Driver().Stages().motion = [this] {
      tweens.Advance(world.GetClock().DeltaTime());
    };
  }

  Node& MakeNode(const glm::vec3& localPosition = glm::vec3(0.0f)) {
    Node& node = world.GetScene().CreateObject("Mover").Transform();
    node.SetLocalPosition(localPosition);
    return node;
  }
  // Both lambdas refer to the caller's float, which must outlive the tween. The null target means
  // that no scene object stands behind it, so destroying one does not end it.
  Tween TweenValue(float& value, float end, float duration) {
    return tweens.To<float>(
        nullptr, [&value] { return value; }, [&value](const float& v) { value = v; }, end,
        duration);
  }
  // Steps the system directly, in frames of `frame` seconds.
  void Advance(float seconds, float frame = 1.0f / 60) {
    // Rounds to whole frames, as the division can fall just short: 0.5 s at 1/60 s must give 30
    // steps, not 29. A time that is no multiple of the frame is moved to the nearest one.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / frame)); i < n; ++i) {
      tweens.Advance(frame);
    }
  }
  int ErrorCount() {
    int errors = 0;
    for (const LogLine& line : world.Logs().Lines()) errors += line.level == LogLevel::Error;
    return errors;
  }

  TestWorld world;
  // Declared after the world and so destroyed before it, while the nodes it moves still exist.
  TweenSystem tweens{random::Stream(1, "shakes")};
};

TEST_F(TweenTest, EveryEaseLandsExactlyOnTheEndValue) {
  // The cast needs the eases to be numbered from 0 without gaps up to kEaseCount.
  for (int i = 0; i < kEaseCount; ++i) {
    float value = 2.0f;
    int completions = 0;
    TweenValue(value, 7.0f, 0.5f).SetEase(static_cast<Ease>(i)).OnComplete([&] { ++completions; });
    Advance(0.5f);
    // Compared exactly: the last step must land on the end value itself, with no rounding left
    // over from the ease.
    EXPECT_EQ(value, 7.0f) << "ease " << i;
    EXPECT_EQ(completions, 1) << "ease " << i;
  }
}

TEST_F(TweenTest, WithoutAnEaseTheDefaultOutQuadApplies) {
  float value = 0.0f;
  TweenValue(value, 1.0f, 1.0f);
  tweens.Advance(0.5f);
  // Out-quad is 1 - (1 - t)^2, so halfway it gives 1 - 0.25 = 0.75, where a linear tween would
  // give 0.5.
  EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(TweenTest, NodeTweensReachTheirTargets) {
  Node& parent = MakeNode({10.0f, 0.0f, 0.0f});
  Node& node = world.GetScene().CreateObject("Child", &parent.Object()).Transform();
  tweens.Move(node, {1.0f, 2.0f, 3.0f}, 0.3f);
  tweens.ScaleLocal(node, {0.13f, 1.0f, 1.0f}, 0.3f);
  tweens.Rotate(node, {0.0f, 90.0f, 0.0f}, 0.3f);
  Advance(0.3f);
  EXPECT_NEAR(glm::distance(node.Position(), glm::vec3(1.0f, 2.0f, 3.0f)), 0.0f, 1e-5f);
  // Move aims at a world position: with the parent at x = 10, reaching x = 1 means a local x of 1
  // - 10 = -9.
  EXPECT_NEAR(glm::distance(node.LocalPosition(), glm::vec3(-9.0f, 2.0f, 3.0f)), 0.0f, 1e-5f);
  EXPECT_EQ(node.LocalScale(), glm::vec3(0.13f, 1.0f, 1.0f));
  // A turn of 90 degrees about y takes forward from +z to +x.
  EXPECT_NEAR(glm::distance(node.Forward(), glm::vec3(1.0f, 0.0f, 0.0f)), 0.0f, 1e-5f);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, TwoCycleYoyoReturnsToTheStart) {
  Node& node = MakeNode({0.0f, 1.0f, 0.0f});
  int completions = 0;
  int loops = 0;
  tweens.ScaleLocal(node, glm::vec3(1.2f), 0.5f)
      .SetLoops(2, LoopType::Yoyo)
      .OnLoop([&] { ++loops; })
      .OnComplete([&] { ++completions; });
  tweens.MoveLocal(node, {0.0f, 1.0f, 4.0f}, 0.5f).SetLoops(2, LoopType::Yoyo);
  Advance(0.5f);
  // The first cycle ends here and must touch the target exactly before it turns back.
  EXPECT_EQ(node.LocalScale(), glm::vec3(1.2f));
  EXPECT_EQ(node.LocalPosition(), glm::vec3(0.0f, 1.0f, 4.0f));
  Advance(0.25f);
  EXPECT_GT(node.LocalPosition().z, 0.0f);
  Advance(0.25f);
  EXPECT_EQ(node.LocalScale(), glm::vec3(1.0f));
  EXPECT_EQ(node.LocalPosition(), glm::vec3(0.0f, 1.0f, 0.0f));
  // Two cycles have one boundary between them; the end of the last one counts as completion, not
  // as another loop.
  EXPECT_EQ(loops, 1);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, RestartAndIncrementalLoops) {
  float restart = 0.0f;
  float incremental = 0.0f;
  TweenValue(restart, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(3, LoopType::Restart);
  TweenValue(incremental, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
  // That is 2.5 cycles of 0.5 s. The restarting tween is halfway through its third run at 0.5,
  // while the incremental one has two full steps behind it: 2 + 0.5 = 2.5.
  Advance(1.25f);
  EXPECT_NEAR(restart, 0.5f, 1e-4f);
  EXPECT_NEAR(incremental, 2.5f, 1e-4f);
  Advance(0.25f);
  EXPECT_EQ(restart, 1.0f);
  EXPECT_EQ(incremental, 3.0f);
}

// A ring spun by a 90-degree step every 0.25 s, repeated without end, each step adding to the
// last: a steady 360 degrees per second about the vertical axis, whatever the rotate mode.
TEST_F(TweenTest, IncrementalEndlessRotationTurnsAFullCirclePerSecond) {
  for (const RotateMode mode : {RotateMode::Shortest, RotateMode::Euler, RotateMode::By}) {
    Node& node = MakeNode();
    tweens.RotateLocal(node, {0.0f, 90.0f, 0.0f}, 0.25f, mode)
        .SetEase(Ease::Linear)
        .SetLoops(kEndlessLoops, LoopType::Incremental);
    float seconds = 0.0f;
    // Samples lie in the middle of steps as well as on a boundary, and the last comes after 40.5
    // steps, where an error repeated in each step would have added up.
    for (const float at : {0.125f, 0.375f, 0.625f, 0.875f, 1.0f, 1.125f, 10.125f}) {
      // The gaps between samples are multiples of 0.125 s, which is 10 frames of 1/80 s. At 1/60 s
      // it would be 7.5 frames, and rounding would miss the sample time.
      Advance(at - seconds, 1.0f / 80);
      seconds = at;
      const float yaw = glm::radians(360.0f * at);
      const glm::vec3 expected(std::sin(yaw), 0.0f, std::cos(yaw));
      EXPECT_NEAR(glm::distance(node.Forward(), expected), 0.0f, 2e-3f)
          << "mode " << static_cast<int>(mode) << " at " << at << " s";
    }
    // An endless tween does not finish by itself, so it is killed before the next mode; the count
    // shows that it was still running.
    EXPECT_EQ(tweens.KillTweensOf(node.Object()), 1);
  }
}

TEST_F(TweenTest, KillingLeavesTheValueOrJumpsToTheEnd) {
  struct Case {
    const char* name;
    KillMode mode;
    int loops;
    LoopType type;
    float expected;
    int completions;
  };
  // Stopping keeps 0.125 * 4 = 0.5. Completing goes to where the last cycle would end: back at 0
  // for the yoyo, 3 * 4 = 12 for the incremental one. Endless loops have no last cycle, so the end
  // value 4 is used.
  const Case cases[] = {
      {"stop", KillMode::Stop, 1, LoopType::Restart, 0.5f, 0},
      {"complete", KillMode::Complete, 1, LoopType::Restart, 4.0f, 1},
      {"complete a yoyo", KillMode::Complete, 2, LoopType::Yoyo, 0.0f, 1},
      {"complete incremental", KillMode::Complete, 3, LoopType::Incremental, 12.0f, 1},
      {"complete endless", KillMode::Complete, kEndlessLoops, LoopType::Restart, 4.0f, 1},
  };
  for (const Case& c : cases) {
    float value = 0.0f;
    int completions = 0;
    Tween tween = TweenValue(value, 4.0f, 1.0f)
                      .SetEase(Ease::Linear)
                      .SetLoops(c.loops, c.type)
                      .OnComplete([&] { ++completions; });
    // A single frame of 1/8 s, which a float holds exactly, so the stopped value can be compared
    // exactly.
    Advance(0.125f, 0.125f);
    tween.Kill(c.mode);
    EXPECT_FALSE(tween.IsActive()) << c.name;
    // A tween that had survived the kill would move the value during this second.
    Advance(1.0f);
    EXPECT_EQ(value, c.expected) << c.name;
    EXPECT_EQ(completions, c.completions) << c.name;
    tween.Complete();  // a spent handle does nothing
    EXPECT_EQ(completions, c.completions) << c.name;
  }
}

TEST_F(TweenTest, CompletingBeforeTheDelayEndsStillStartsFromTheCurrentValue) {
  float value = 3.0f;
  int completions = 0;
  Tween tween = TweenValue(value, 4.0f, 1.0f).SetDelay(5.0f).OnComplete([&] { ++completions; });
  // No time has passed, so Complete alone must write the end value and run the callback, in spite
  // of the delay.
  tween.Complete();
  EXPECT_EQ(value, 4.0f);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DelayIsHonouredAndTheStartIsReadWhenItEnds) {
  float value = 0.0f;
  TweenValue(value, 20.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
  Advance(0.4f);
  EXPECT_EQ(value, 0.0f);
  value = 10.0f;  // changed while the tween waits
  Advance(0.35f);
  // 0.75 s have passed, 0.25 s of them after the delay: halfway from 10 to 20. A start read at
  // creation would give 10 instead.
  EXPECT_NEAR(value, 15.0f, 1e-3f);
  Advance(0.25f);
  EXPECT_EQ(value, 20.0f);
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweens) {
  Node& node = MakeNode();
  // Finds the system through the scene's services, where the fixture's constructor put it.
  Tween tween = TweensOf(world.GetScene()).MoveLocal(node, {0.0f, 0.0f, 5.0f}, 0.5f);
  // Brings the tween partway first, so that the freeze is tested on one in motion.
  world.RunFrames(6);
  const glm::vec3 frozenAt = node.LocalPosition();
  world.GetClock().SetTimeScale(0.0f);
  world.RunSeconds(2.0);
  EXPECT_EQ(node.LocalPosition(), frozenAt);
  EXPECT_TRUE(tween.IsActive());
  world.GetClock().SetTimeScale(1.0f);
  world.RunSeconds(0.5);
  EXPECT_EQ(node.LocalPosition(), glm::vec3(0.0f, 0.0f, 5.0f));
}

TEST_F(TweenTest, TweensOfADestroyedTargetAreDroppedSilently) {
  Node& node = MakeNode();
  SceneObject& other = world.GetScene().CreateObject("Owner");
  Holder& holder = other.AddComponent<Holder>();
  int callbacks = 0;
  // The two tweens are tied to their objects in different ways, one through its node and the other
  // through a component passed as the target.
  Tween move = tweens.MoveLocal(node, glm::vec3(3.0f), 1.0f).OnComplete([&] { ++callbacks; });
  tweens.To<float>(
          &holder, [&holder] { return holder.value; },
          [&holder](const float& v) { holder.value = v; }, 1.0f, 1.0f)
      .OnComplete([&] { ++callbacks; });
  world.RunFrames(3);
  // The getter and setter of the second tween refer to a component that is about to go, so the
  // system must drop the tween before it calls them again.
  world.GetScene().Destroy(node.Object());
  world.GetScene().Destroy(other);
  // Longer than either tween, so a callback that was still pending would have run by the end.
  world.RunSeconds(1.5);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(tweens.ActiveCount(), 0);
  EXPECT_FALSE(move.IsActive());
  // Every call on a spent handle does nothing but can still be chained.
  move.SetEase(Ease::InBack).SetLoops(3).Kill(KillMode::Complete);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(TweenTest, KillTweensOfTouchesOnlyThatTarget) {
  Node& a = MakeNode();
  Node& b = MakeNode();
  int completions = 0;
  tweens.MoveLocal(a, glm::vec3(1.0f), 1.0f).OnComplete([&] { ++completions; });
  tweens.ScaleLocal(a, glm::vec3(2.0f), 1.0f).OnComplete([&] { ++completions; });
  tweens.MoveLocal(b, glm::vec3(1.0f), 1.0f);
  // Returns how many tweens it ended, here the move and the scale of a.
  EXPECT_EQ(tweens.KillTweensOf(a.Object(), KillMode::Complete), 2);
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(a.LocalScale(), glm::vec3(2.0f));
  EXPECT_EQ(tweens.ActiveCount(), 1);
}

TEST_F(TweenTest, ASpentHandleNeverReachesTheTweenThatReusesItsSlot) {
  float first = 0.0f;
  float second = 0.0f;
  Tween old = TweenValue(first, 1.0f, 0.1f);
  Advance(0.2f);
  Tween reuse = TweenValue(second, 1.0f, 1.0f);
  // Without a shared slot the checks below would prove nothing: a stale handle has to be told
  // apart by more than its index.
  EXPECT_EQ(old.Id().index, reuse.Id().index);
  old.Kill();
  // Had this delay reached the new tween, the value would still be 0 after the next second.
  old.SetDelay(3.0f);
  EXPECT_TRUE(reuse.IsActive());
  Advance(1.0f);
  EXPECT_EQ(second, 1.0f);
}

// Callbacks edit the system while it walks its tweens: start, kill, complete, even reset.
TEST_F(TweenTest, CallbacksMayStartAndKillTweensMidAdvance) {
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
  Tween killed = TweenValue(b, 1.0f, 1.0f).SetEase(Ease::Linear);
  Tween chained;
  TweenValue(a, 1.0f, 0.25f).OnComplete([&] {
    killed.Kill();
    // Completing this tween at once runs Reset, which empties the system while the outer Advance
    // and callback are still under way.
    chained = TweenValue(c, 1.0f, 0.25f).SetEase(Ease::Linear).OnComplete([&] { tweens.Reset(); });
    chained.Complete();
    chained = TweenValue(c, 2.0f, 0.25f).SetEase(Ease::Linear);
  });
  Advance(0.25f, 0.125f);
  EXPECT_EQ(a, 1.0f);
  // The tween to 2 started during the last step and has not moved yet.
  EXPECT_EQ(c, 1.0f);
  const float bAtKill = b;
  EXPECT_GT(bAtKill, 0.0f);
  EXPECT_FALSE(killed.IsActive());
  EXPECT_TRUE(chained.IsActive());  // started after the Reset that its sibling's callback ran
  Advance(0.125f, 0.125f);
  EXPECT_EQ(b, bAtKill);
  // Half of 0.25 s, linear from 1 to 2.
  EXPECT_FLOAT_EQ(c, 1.5f);
}

TEST_F(TweenTest, ResetDropsEverythingAndRestoresTheDefaults) {
  float value = 0.0f;
  int completions = 0;
  TweenSettings linear;
  linear.defaultEase = Ease::Linear;
  tweens.Reset(linear);
  TweenValue(value, 1.0f, 1.0f).OnComplete([&] { ++completions; });
  tweens.Advance(0.5f);
  EXPECT_FLOAT_EQ(value, 0.5f);
  tweens.Reset();
  EXPECT_EQ(tweens.ActiveCount(), 0);
  tweens.Advance(1.0f);
  // The reset leaves the value where the dropped tween had taken it.
  EXPECT_FLOAT_EQ(value, 0.5f);
  EXPECT_EQ(completions, 0);
  TweenValue(value, 1.5f, 1.0f);
  tweens.Advance(0.5f);
  // From 0.5 to 1.5, three quarters of the way at half time: 0.5 + 0.75.
  EXPECT_FLOAT_EQ(value, 1.25f);  // out-quad again
}

TEST_F(TweenTest, ShakeLeavesTheNodeWhereItStarted) {
  Node& node = MakeNode({1.0f, 2.0f, 3.0f});
  ShakeSettings camera;
  camera.duration = 0.2f;
  camera.strength = glm::vec3(0.25f);
  camera.vibrato = 10.0f;
  camera.randomness = 3.0f;
  int completions = 0;
  tweens.ShakePosition(node, camera).OnComplete([&] { ++completions; });
  float farthest = 0.0f;
  // 15 frames last 0.25 s, a little longer than the shake.
  for (int frame = 0; frame < 15; ++frame) {
    tweens.Advance(1.0f / 60);
    farthest = std::max(farthest, glm::distance(node.LocalPosition(), glm::vec3(1.0f, 2.0f, 3.0f)));
  }
  EXPECT_GT(farthest, 0.05f);
  // With each axis kept within 0.25, the farthest point is the corner of that box, about 0.43
  // away.
  EXPECT_LE(farthest, glm::length(camera.strength));
  EXPECT_EQ(node.LocalPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ShakeAddsToAMoveRunningAtTheSameTime) {
  Node& node = MakeNode();
  ShakeSettings settings;
  settings.duration = 0.5f;
  // The shake outlasts the move, so it has to add an offset and take back just its own; writing
  // positions from its start would undo the move.
  tweens.ShakePosition(node, settings);
  tweens.MoveLocal(node, {0.0f, 0.0f, -2.0f}, 0.25f);
  Advance(0.5f);
  EXPECT_NEAR(glm::distance(node.LocalPosition(), glm::vec3(0.0f, 0.0f, -2.0f)), 0.0f, 1e-5f);
}

TEST_F(TweenTest, SnappedShakeMovesByWholeUnits) {
  Node& node = MakeNode({1.0f, 0.0f, 0.0f});
  ShakeSettings settings;
  settings.strength = glm::vec3(3.0f);
  settings.snapping = true;
  tweens.ShakePosition(node, settings);
  bool moved = false;
  for (int frame = 0; frame < 60; ++frame) {
    tweens.Advance(1.0f / 60);
    const glm::vec3 at = node.LocalPosition();
    // The node starts on whole numbers, so whole offsets keep every position whole.
    EXPECT_EQ(at, glm::round(at)) << "frame " << frame;
    moved = moved || at != glm::vec3(1.0f, 0.0f, 0.0f);
  }
  // A node that stood still would pass the rounding check as well.
  EXPECT_TRUE(moved);
}

TEST_F(TweenTest, UnusableDurationIsLoggedAndTreatedAsZero) {
  Node& node = MakeNode();
  tweens.MoveLocal(node, glm::vec3(1.0f), -2.0f);
  // A step of no time is enough to finish a tween of zero length.
  tweens.Advance(0.0f);
  EXPECT_EQ(node.LocalPosition(), glm::vec3(1.0f));
  ASSERT_EQ(world.Logs().Count("not a usable number of seconds"), 1);
  // The log names the target object, so a bad duration can be traced to its owner.
  EXPECT_EQ(world.Logs().Lines().back().context, "Mover");
}

}  // namespace
}  // namespace engine::testing
