/*
 * Drives an Animator through a scripted character: clips and a controller are written as JSON
 * resources, a template naming the controller is loaded and instantiated, and the world is stepped
 * in frames. The tests steer the character with triggers and bools, then read the state name, the
 * arm's position and what the Recorder noted when clip events fired. SetUp writes the shared
 * resources before Character loads the template that leads to them. Character also points the
 * fixture's recorder and arm at the object it has just made, so they describe the latest character
 * only.
 */
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/motion/animator.h"
#include "tests/platform/motion/animation_fixture.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::SizeIs;

constexpr double kFrame = 1.0 / 60.0;

// A character: idle until "clack" plays the one-second snap, whose event at 0.5 s calls Clack
// and which returns to idle at its end; the "Walk" bool loops a half-second walk whose event
// at 0.25 s calls Step, and the "Fly" bool takes any state to a flight that loops the same.
class AnimatorTest : public testing::AnimationTest {
 protected:
  void SetUp() override {
    // The curve path is relative to the object that holds the Animator. The arm rises 2 units in 1
    // s, so a quarter of a second in it should stand at y = 0.5.
    Write("Animations/Snap", R"({"length": 1,
      "curves": [{"path": "Body/Arm", "property": "position",
                  "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 2, 0]}]}],
      "events": [{"time": 0.5, "operation": "Clack"}]})");
    Write("Animations/Walk", R"({"length": 0.5, "events": [{"time": 0.25, "operation": "Step"}]})");
    // The "*" transition also matches Flying itself, which the held "Fly" test depends on. Walking
    // has no transition on "clack", so a trigger set there stays pending.
    Write("Controllers/Character", R"({
      "parameters": [{"name": "clack", "type": "trigger"}, {"name": "Walk", "type": "bool"},
                     {"name": "Fly", "type": "bool"}],
      "defaultState": "Idle",
      "states": [{"name": "Idle"}, {"name": "Snap", "clip": "Animations/Snap", "loop": false},
                 {"name": "Walking", "clip": "Animations/Walk"}, {"name": "Flying", "clip": "Animations/Walk"}],
      "transitions": [{"from": "*", "to": "Flying", "bool": "Fly", "value": true},
                      {"from": "Idle", "to": "Snap", "trigger": "clack"},
                      {"from": "Snap", "to": "Idle", "exitTime": 1},
                      {"from": "Idle", "to": "Walking", "bool": "Walk", "value": true},
                      {"from": "Walking", "to": "Idle", "bool": "Walk", "value": false}]})");
  }

  // Rewrites the same template path on each call, so a test can swap the controller without a
  // template of its own. The checks are EXPECT because ASSERT needs a function that returns void.
  Animator& Character(const char* controller = "Controllers/Character") {
    Write("Templates/Character", std::string(R"({"name": "Character", "components": [
      {"type": "Animator", "_controller": ")") + controller + R"("}, {"type": "Recorder"}],
      "children": [{"name": "Body", "children": [{"name": "Arm"}]}]})");
    const auto loaded = GetResources().Load<Template>("Templates/Character");
    EXPECT_TRUE(loaded);
    SceneObject& object = Instantiate(GetScene(), *loaded);
    recorder = object.GetComponent<testing::Recorder>();
    arm = GetScene().FindObject("Character/Body/Arm");
    return *object.GetComponent<Animator>();
  }

  // Both point into the scene and are overwritten by the next Character call; a test that makes
  // two characters must save the first recorder itself.
  testing::Recorder* recorder = nullptr;
  SceneObject* arm = nullptr;
};

TEST_F(AnimatorTest, TriggerRunsTheClipWhoseEventCallsTheOperationAtItsTime) {
  Animator& animator = Character();
  // Time spent idle first shows that nothing plays until the trigger is set.
  world.RunFrames(6, kFrame);
  ASSERT_EQ(animator.CurrentStateName(), "Idle");
  EXPECT_TRUE(recorder->clacks.empty());

  const double triggeredAt = world.GetClock().Time();
  animator.SetTrigger("clack");
  world.RunSeconds(0.25, kFrame);
  EXPECT_EQ(animator.CurrentStateName(), "Snap");
  // The arm moves 2 units per second, so the tolerance of 0.05 is again one and a half frames of
  // travel.
  EXPECT_NEAR(arm->Transform().LocalPosition().y, 0.5f, 0.05f) << "the arm is a quarter of the way";

  world.RunSeconds(0.75, kFrame);
  ASSERT_THAT(recorder->clacks, SizeIs(1));
  EXPECT_NEAR(recorder->clacks[0] - triggeredAt, 0.5, 1.5 * kFrame);
  // Two spare frames absorb rounding between the summed frame times and the exit time of 1 s.
  world.RunFrames(2, kFrame);
  EXPECT_EQ(animator.CurrentStateName(), "Idle") << "back after the exit time";
  world.RunSeconds(1.0, kFrame);
  EXPECT_THAT(recorder->clacks, SizeIs(1)) << "the snap used up its trigger";
}

TEST_F(AnimatorTest, PlaybackSpeedScalesTheTimeToTheEvent) {
  const struct {
    float speed;
    double eventAfter;
  } cases[] = {{1.0f, 0.5}, {0.5f, 1.0}, {0.2f, 2.5}};
  // The event sits at 0.5 s of clip time, so it comes after 0.5 / speed: at speed 0.2 that is 2.5
  // s. The extra 0.1 s run below gives the event room to fire.
  for (const auto& playback : cases) {
    Animator& animator = Character();
    animator.SetSpeed(playback.speed);
    const double start = world.GetClock().Time();
    animator.SetTrigger("clack");
    world.RunSeconds(playback.eventAfter + 0.1, kFrame);
    ASSERT_THAT(recorder->clacks, SizeIs(1)) << "speed " << playback.speed;
    EXPECT_NEAR(recorder->clacks[0] - start, playback.eventAfter, 1.5 * kFrame) << "speed " << playback.speed;
    // A fresh character per case starts with an empty recorder, so one clack is expected for each
    // speed; the old one must go, as its object path would be the same.
    GetScene().Destroy(animator.Object());
  }
}

TEST_F(AnimatorTest, BoolTransitionsGoAndComeBackAndLoopingEventsRepeat) {
  Animator& animator = Character();
  animator.SetBool("Walk", true);
  EXPECT_TRUE(animator.GetBool("Walk"));
  world.RunSeconds(1.0, kFrame);
  EXPECT_EQ(animator.CurrentStateName(), "Walking");
  EXPECT_EQ(recorder->steps, 2) << "at 0.25 s and 0.75 s of the looping walk";

  animator.SetBool("Walk", false);
  // A single frame is enough for a bool transition to be taken.
  world.RunFrames(1, kFrame);
  EXPECT_EQ(animator.CurrentStateName(), "Idle");

  animator.SetBool("Fly", true);
  world.RunSeconds(1.0, kFrame);
  EXPECT_EQ(animator.CurrentStateName(), "Flying");
  // If the "*" transition fired again on each frame while "Fly" is held, the state would keep
  // restarting, never reach 0.25 s, and the count would stay at 2. Two more loops bring it to 4.
  EXPECT_EQ(recorder->steps, 4) << "a held bool does not restart its any-state target";
}

TEST_F(AnimatorTest, RebindReturnsToTheDefaultStateWithTriggersCleared) {
  Animator& animator = Character();
  animator.SetBool("Walk", true);
  world.RunFrames(3, kFrame);
  ASSERT_EQ(animator.CurrentStateName(), "Walking");
  animator.SetTrigger("clack");  // not used while walking: it waits

  animator.Rebind();
  EXPECT_EQ(animator.CurrentStateName(), "Idle");
  EXPECT_FALSE(animator.GetBool("Walk"));
  // One second would carry a wrongly started snap past its event at 0.5 s, so both checks below
  // would catch it.
  world.RunSeconds(1.0, kFrame);
  EXPECT_EQ(animator.CurrentStateName(), "Idle") << "a kept trigger would have started the snap";
  EXPECT_TRUE(recorder->clacks.empty());
}

TEST_F(AnimatorTest, BadNamesInAControllerAreReportedOnceAtLoadAndPlayingGoesOn) {
  // Three names lead nowhere: a target state, a trigger parameter and a clip. The broken "clack"
  // transition is listed before the good one, so it must be dropped for Snap to be reached.
  Write("Controllers/Broken", R"({
    "parameters": [{"name": "clack", "type": "trigger"}],
    "defaultState": "Idle",
    "states": [{"name": "Idle"}, {"name": "Snap", "clip": "Animations/Snap", "loop": false},
               {"name": "Ghost", "clip": "Animations/Missing"}],
    "transitions": [{"from": "Idle", "to": "Nowhere", "trigger": "clack"},
                    {"from": "Idle", "to": "Ghost", "trigger": "Jump"},
                    {"from": "Idle", "to": "Snap", "trigger": "clack"}]})");
  Animator& first = Character("Controllers/Broken");
  testing::Recorder* firstRecorder = recorder;
  // The second character uses the same controller, which shows that the reports belong to loading
  // it and not to each Animator. This call replaces recorder, hence the copy above.
  Character("Controllers/Broken");
  first.SetTrigger("clack");
  world.RunSeconds(1.0, kFrame);

  EXPECT_EQ(world.Logs().Count("Controllers/Broken"), 3);
  for (const char* name : {"missing state \"Nowhere\"", "missing trigger parameter \"Jump\"",
                           "missing clip \"Animations/Missing\""}) {
    EXPECT_EQ(world.Logs().Count(name), 1) << name;
  }
  EXPECT_THAT(firstRecorder->clacks, SizeIs(1)) << "the good transition still plays";
}

TEST_F(AnimatorTest, UnknownParametersAndEventOperationsAreLoggedOncePerAnimator) {
  Write("Animations/Odd", R"({"length": 0.2, "events": [{"time": 0.1, "operation": "Vanish"}]})");
  // With no parameters and no default state named, the only state still plays and loops. Its 0.2 s
  // clip passes the event at 0.1 s five times in one second.
  Write("Controllers/Odd", R"({"states": [{"name": "Loop", "clip": "Animations/Odd"}]})");
  Animator& animator = Character("Controllers/Odd");
  animator.SetTrigger("Dead");
  animator.SetTrigger("Dead");
  animator.SetBool("Fly", true);
  world.RunSeconds(1.0, kFrame);

  EXPECT_EQ(world.Logs().Count("has no trigger parameter \"Dead\""), 1);
  EXPECT_EQ(world.Logs().Count("has no bool parameter \"Fly\""), 1);
  EXPECT_EQ(world.Logs().Count("animation event \"Vanish\""), 1) << "fired five times, said once";
  EXPECT_EQ(world.Logs().Lines().back().context, "Character");
}

TEST_F(AnimatorTest, InactiveAnimatorsHoldStill) {
  Animator& animator = Character();
  animator.SetTrigger("clack");
  // Switched off before any frame has run, so neither the pending trigger nor the state time may
  // have moved on.
  animator.Object().SetActive(false);
  world.RunSeconds(1.0, kFrame);
  EXPECT_TRUE(recorder->clacks.empty());
  EXPECT_FLOAT_EQ(animator.StateTime(), 0.0f);
}

}  // namespace
}  // namespace engine
