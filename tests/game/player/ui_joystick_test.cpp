/*
 * Drives the on-screen joystick with simulated touches and checks both what it publishes and where
 * its images end up. The fixture starts a game and subscribes to the joystick's moves; each
 * simulated finger event then runs one frame, after which a test reads the recorded moves and the
 * image positions. Records pile up over a whole test, so the expected sizes count everything since
 * setup. The drag table covers two screen sizes and both joystick modes, and the remaining tests
 * cover a still touch, hiding in mid-touch and cancellation.
 */
#include "game/player/ui_joystick.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/menus/menu_game.h"
#include "platform/input/input_system.h"
#include "platform/ui/ui_system.h"
#include "tests/game/core/game_scene_fixture.h"

namespace Orvane::testing {
namespace {

using Action = UiJoystick::e_Action;

// One onMove call, kept in the order received so that tests can check the sequence of actions as
// well as the values.
struct Published {
  glm::vec2 direction;
  Action action;
};

// The shipped in-game screen on show, with every published move recorded. Fingers go through
// the input system as the window host sends them.
class JoystickTest : public GameSceneTest {
 protected:
  // The game must be started and playing before the subscription, since the joystick is reached
  // through the running game's menu.
  void SetUp() override {
    StartGame();
    Play();
    joystick().onMove.Add([this](glm::vec2 direction, Action action) { published.push_back({direction, action}); });
  }

  UiJoystick& joystick() { return Live(Live(game().menuGame.Get()).uiJoystick.Get()); }
  engine::SceneObject& base() { return Live(joystick().iBg.Get()).Object(); }
  // The result is in screen pixels, the same space as the finger positions, so the two can be
  // subtracted directly.
  glm::vec2 CentreOf(const engine::SceneObject& image) { return world.GetEngine().Ui().ScreenRect(image).Center(); }

  // Running a frame after each push gives every phase a frame to itself, so a Down and the Move
  // after it are handled separately.
  void Finger(engine::PointerPhase phase, glm::vec2 at) {
    world.GetEngine().Input().Push({0, phase, at});
    world.RunFrames(1);
  }

  std::vector<Published> published;
};

void ExpectNear(glm::vec2 actual, glm::vec2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// One horizontal drag and its expected outcome. Distances are in screen pixels, while the
// direction is in units of the joystick's travel, which is 200 pixels on the taller screen and 100
// on the one half its height.
struct Drag {
  const char* name;
  glm::vec2 screen;
  bool isStatic;
  float pixels;          // to the right of the touch
  glm::vec2 direction;   // published with the move
  float baseBehind;      // pixels from the base to the finger afterwards
  float knobFromBase;    // pixels from the base to the knob
};

// The parameter comes in through WithParamInterface because JoystickTest is already a gtest
// fixture, and TestWithParam would bring in a second Test base.
class JoystickDrag : public JoystickTest, public ::testing::WithParamInterface<Drag> {};

TEST_P(JoystickDrag, PublishesTheOffsetInUnitsOfTheScaledTravel) {
  const Drag& drag = GetParam();
  world.GetEngine().SetScreenSize(drag.screen);
  joystick().isStatic = drag.isStatic;
  // A fraction of the screen keeps the touch and the longest drag on both screens: at width 624 it
  // starts at 187.2 and ends at 487.2.
  const glm::vec2 start = drag.screen * glm::vec2(0.3f, 0.25f);
  const glm::vec2 finger = start + glm::vec2(drag.pixels, 0.0f);

  Finger(engine::PointerPhase::Down, start);
  Finger(engine::PointerPhase::Move, finger);

  // Asserted rather than expected, because the lines below index into the vector.
  ASSERT_EQ(published.size(), 2u);
  EXPECT_EQ(published[0].action, Action::BEGAN);
  EXPECT_EQ(published[1].action, Action::EXECUTING);
  ExpectNear(published[1].direction, drag.direction, "published");
  ExpectNear(joystick().Direction(), drag.direction, "Direction()");
  // The images sit where the finger is on this screen, whatever the canvas scale.
  ASSERT_TRUE(base().ActiveInHierarchy());
  // In "Beyond" the finger is 300 pixels from the start and the base 200 behind it, so the base
  // itself has been dragged 100 pixels along.
  ExpectNear(CentreOf(base()), finger - glm::vec2(drag.baseBehind, 0.0f), "base");
  ExpectNear(CentreOf(Live(joystick().iPoint.Get()).Object()) - CentreOf(base()), {drag.knobFromBase, 0.0f}, "knob");

  Finger(engine::PointerPhase::Up, finger);
  ASSERT_EQ(published.size(), 3u);
  EXPECT_EQ(published[2].action, Action::ENDED);
  EXPECT_FALSE(base().ActiveSelf()) << "the base shows only while a finger is down";
}

// Without isStatic the direction stops at length 1 and the base trails the finger by at most the
// travel. With it the base stays at the touch and the direction keeps growing, 300 / 200 = 1.5,
// while the knob still stops at 200.
INSTANTIATE_TEST_SUITE_P(
    Screens, JoystickDrag,
    ::testing::Values(Drag{"Within", {1248, 2688}, false, 100, {0.5f, 0}, 100, 100},
                      Drag{"Beyond", {1248, 2688}, false, 300, {1, 0}, 200, 200},
                      Drag{"HalfHeightReach", {624, 1344}, false, 100, {1, 0}, 100, 100},
                      Drag{"HalfHeightBeyond", {624, 1344}, false, 300, {1, 0}, 100, 100},
                      Drag{"Static", {1248, 2688}, true, 300, {1.5f, 0}, 300, 200}),
    [](const ::testing::TestParamInfo<Drag>& param) { return std::string(param.param.name); });

TEST_F(JoystickTest, ATouchWithoutMovementBeginsAndEndsAtZero) {
  Finger(engine::PointerPhase::Down, {500, 900});
  EXPECT_TRUE(base().ActiveSelf());
  Finger(engine::PointerPhase::Up, {500, 900});

  ASSERT_EQ(published.size(), 2u);
  EXPECT_EQ(published[0].action, Action::BEGAN);
  EXPECT_EQ(published[0].direction, glm::vec2(0.0f));
  EXPECT_EQ(published[1].action, Action::ENDED);
  EXPECT_EQ(published[1].direction, glm::vec2(0.0f));
}

// Hiding the joystick in mid-touch drops the touch silently: listeners get a BEGAN with no
// matching ENDED, so they cannot rely on the two coming in pairs.
TEST_F(JoystickTest, AHiddenJoystickPublishesNothingAndNoEndForATouchItSawBegin) {
  engine::SceneObject& menu = joystick().Object();
  menu.SetActive(false);
  Finger(engine::PointerPhase::Down, {500, 900});
  Finger(engine::PointerPhase::Move, {600, 900});
  Finger(engine::PointerPhase::Up, {600, 900});
  EXPECT_TRUE(published.empty());

  menu.SetActive(true);
  Finger(engine::PointerPhase::Down, {500, 900});
  menu.SetActive(false);
  Finger(engine::PointerPhase::Up, {500, 900});
  // Still just the BEGAN, although the finger was lifted while the joystick was hidden.
  ASSERT_EQ(published.size(), 1u);
  EXPECT_EQ(published[0].action, Action::BEGAN);

  // The next touch starts afresh, and until then no base stands where the cut touch was.
  menu.SetActive(true);
  EXPECT_FALSE(joystick().IsPanning());
  EXPECT_FALSE(base().ActiveSelf());
  Finger(engine::PointerPhase::Down, {700, 900});
  Finger(engine::PointerPhase::Up, {700, 900});
  // The count includes the BEGAN of the cut touch; the new touch adds its own BEGAN and ENDED.
  ASSERT_EQ(published.size(), 3u);
  EXPECT_EQ(published[2].action, Action::ENDED);
}

// Cancel publishes the same ENDED as Up, so a listener needs no separate case for it.
TEST_F(JoystickTest, ATouchTheSystemCancelsLetsGoLikeARelease) {
  Finger(engine::PointerPhase::Down, {500, 900});
  Finger(engine::PointerPhase::Move, {500, 1000});
  Finger(engine::PointerPhase::Cancel, {500, 1000});

  ASSERT_EQ(published.size(), 3u);
  EXPECT_EQ(published[2].action, Action::ENDED);
  EXPECT_FALSE(base().ActiveSelf());
}

}  // namespace
}  // namespace Orvane::testing
