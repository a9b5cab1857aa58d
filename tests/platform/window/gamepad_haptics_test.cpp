// The rumble patterns play in time: each pulse once, when it is due, late ones skipped, a new
// pattern cutting the old one short.

#include <gtest/gtest.h>

#include "platform/window/gamepad_haptics.h"

namespace engine {
namespace {

TEST(RumbleSequencer, HandsOutEachStepOnceWhenItIsDue) {
  RumbleSequencer sequencer;
  EXPECT_EQ(sequencer.Due(0.0), nullptr) << "nothing played yet";
  // A step is low, high and seconds. Played at 10.0, the three steps cover 10.0 to 10.1, 10.1 to
  // 10.2 and 10.2 to 10.3, so the calls at 10.12 and 10.25 land in the second and third.
  sequencer.Play({{0.2f, 0.5f, 0.1f}, {0.0f, 0.0f, 0.1f}, {0.4f, 0.8f, 0.1f}}, 10.0);
  const RumbleStep* first = sequencer.Due(10.0);
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(first->low, 0.2f);
  EXPECT_EQ(sequencer.Due(10.05), nullptr) << "the first pulse is still playing";
  const RumbleStep* pause = sequencer.Due(10.12);
  ASSERT_NE(pause, nullptr);
  EXPECT_FLOAT_EQ(pause->low + pause->high, 0.0f) << "the pause stops the motors";
  const RumbleStep* last = sequencer.Due(10.25);
  ASSERT_NE(last, nullptr);
  EXPECT_FLOAT_EQ(last->high, 0.8f);
  EXPECT_EQ(sequencer.Due(11.0), nullptr) << "the pattern is over";
}

TEST(RumbleSequencer, SkipsWhatIsOverAndANewPatternReplacesTheOld) {
  RumbleSequencer sequencer;
  sequencer.Play({{0.1f, 0.1f, 0.1f}, {0.2f, 0.2f, 0.1f}, {0.3f, 0.3f, 0.1f}}, 0.0);
  // A long frame: the pulse playing now, not a burst of the ones missed.
  const RumbleStep* now = sequencer.Due(0.15);
  ASSERT_NE(now, nullptr);
  EXPECT_FLOAT_EQ(now->low, 0.2f);
  // The new pattern ends at 0.21. At 0.25 the old one would be in its third step, from 0.2 to 0.3,
  // so a null there proves it was dropped.
  sequencer.Play({{0.9f, 0.9f, 0.05f}}, 0.16);
  const RumbleStep* replaced = sequencer.Due(0.16);
  ASSERT_NE(replaced, nullptr);
  EXPECT_FLOAT_EQ(replaced->low, 0.9f);
  EXPECT_EQ(sequencer.Due(0.25), nullptr) << "the old pattern's last pulse came back";
}

TEST(RumblePattern, EveryPresetIsShortAndFeltAndSilenceIsNothing) {
  // Walks the enum by number up to SoftImpact, so a preset numbered after it would not be checked.
  for (int i = 0; i <= static_cast<int>(HapticPreset::SoftImpact); ++i) {
    const auto preset = static_cast<HapticPreset>(i);
    SCOPED_TRACE(std::string(HapticPresetName(preset)));
    float total = 0.0f;
    float strongest = 0.0f;
    for (const RumbleStep& step : RumblePattern(preset)) {
      total += step.seconds;
      strongest = std::max({strongest, step.low, step.high});
    }
    EXPECT_GT(strongest, 0.0f);
    EXPECT_LE(total, 0.5f);
  }
  // With a middle value of 1 the whole strength of 0.8 goes to the high motor and none to the low
  // one.
  const auto crisp = RumblePattern(ConstantVibration{0.8f, 1.0f, 0.3f});
  ASSERT_EQ(crisp.size(), 1u);
  EXPECT_FLOAT_EQ(crisp[0].low, 0.0f);
  EXPECT_FLOAT_EQ(crisp[0].high, 0.8f);
  // No strength or no duration gives an empty pattern, not a silent step.
  EXPECT_TRUE(RumblePattern(ConstantVibration{0.0f, 0.5f, 1.0f}).empty());
  EXPECT_TRUE(RumblePattern(ConstantVibration{1.0f, 0.5f, 0.0f}).empty());
}

}  // namespace
}  // namespace engine
