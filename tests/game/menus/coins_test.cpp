/*
 * Drives the coin counter through its own change event and watches the label's text and scale as
 * the world's time advances. A change first pulses the label, growing for a gain and shrinking for
 * a loss, and the new number is written when that pulse ends, is cut short or is overtaken by
 * another change.
 */
#include "game/menus/coins.h"

#include <gtest/gtest.h>

#include "platform/motion/tween_system.h"
#include "platform/ui/text.h"
#include "tests/game/core/game_core_fixture.h"

namespace Orvane::testing {
namespace {

class CoinsTest : public ::testing::Test {
 protected:
  // The counter listens from its first frame.
  CoinsTest() { world.RunFrames(1); }

  float Scale() const { return label.Object().Transform().LocalScale().x; }

  // Declaration order matters: the references below are initialised from this world, before the
  // constructor body runs its first frame.
  GameCoreWorld world{{}, RegisterMenusAndBelow};
  engine::SceneObject& object = world.Spawn(R"({"template": "Templates/Menus/Coins"})");
  Coins& counter = Live(object.GetComponent<Coins>());
  engine::Text& label = Live(Live(object.FindChild("Count")).GetComponent<engine::Text>());
};

TEST_F(CoinsTest, PulsesThenShowsTheNewBalance) {
  struct Case {
    bool add;
    float peak;
  };
  for (const Case c : {Case{true, 1.2f}, Case{false, 0.8f}}) {
    counter.onCoinsValueChanged().Invoke(c.add ? 500 : 100, c.add);
    world.RunSeconds(0.5);
    EXPECT_NEAR(Scale(), c.peak, 0.02f) << "add " << c.add;
    EXPECT_NE(label.text, c.add ? "500" : "100") << "the number waits for the end of the pulse";
    // 0.5 s sampled the peak; 0.55 s more makes 1.05 s, past the pulse's end.
    world.RunSeconds(0.55);
    EXPECT_EQ(label.text, c.add ? "500" : "100");
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
  }
}

TEST_F(CoinsTest, ALaterChangeCompletesThePulseUnderWay) {
  counter.onCoinsValueChanged().Invoke(300, true);
  world.RunSeconds(0.3);
  counter.onCoinsValueChanged().Invoke(100, false);
  EXPECT_EQ(label.text, "300");
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  world.RunSeconds(1.05);
  EXPECT_EQ(label.text, "100");
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(CoinsTest, APulseKilledByANewLevelStillShowsTheBalance) {
  counter.onCoinsValueChanged().Invoke(700, true);
  world.RunSeconds(0.3);
  // At 0.3 s the number is still pending, so it has to arrive without the tween finishing.
  engine::TweensOf(world.GetScene()).KillAll(engine::KillMode::Stop);
  world.RunFrames(1);
  EXPECT_EQ(label.text, "700");
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

}  // namespace
}  // namespace Orvane::testing
