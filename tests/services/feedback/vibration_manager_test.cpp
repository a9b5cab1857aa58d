/*
 * Calls the vibration manager in a test world and reads what reached the haptics capture, either
 * as a preset or as a constant vibration. Plays are recorded during the call, so most checks need
 * no frame in between. Repeats of one preset are held back for a short scaled time, which is why
 * the tests run frames between repeats, and they clear the capture wherever a count has to start
 * from zero again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/services/feedback/feedback_fixture.h"

namespace Orvane::Velmora::testing {
namespace {

using engine::HapticPreset;
using VibrationManagerTest = FeedbackTest;

// Constant vibrations are skipped, so comparing the result checks the order and number of presets
// but would not notice an extra constant play.
std::vector<HapticPreset> Presets(const engine::HapticsCapture& haptics) {
  std::vector<HapticPreset> presets;
  for (const auto& play : haptics.Plays()) {
    if (!play.constant) presets.push_back(play.preset);
  }
  return presets;
}

TEST_F(VibrationManagerTest, EachOperationPlaysItsPresetOrConstantVibration) {
  VibrationManager& v = vibration();
  v.SoftImpact();
  v.LightImpact();
  v.MediumImpact();
  v.HeavyImpact();
  v.RigidImpact();
  v.Failure();
  v.Selection();
  v.Success();
  v.Warning();
  EXPECT_EQ(Presets(haptics),
            (std::vector<HapticPreset>{HapticPreset::SoftImpact, HapticPreset::LightImpact, HapticPreset::MediumImpact,
                                       HapticPreset::HeavyImpact, HapticPreset::RigidImpact, HapticPreset::Failure,
                                       HapticPreset::Selection, HapticPreset::Success, HapticPreset::Warning}));

  // Drops the nine presets, so that the constant vibration is the single entry and can be read at
  // index 0.
  haptics.Clear();
  v.CustomVibration(0.7f, 0.2f, 0.15f);
  ASSERT_EQ(haptics.Plays().size(), 1u);
  EXPECT_TRUE(haptics.Plays()[0].constant);
  EXPECT_FLOAT_EQ(haptics.Plays()[0].vibration.intensity, 0.7f);
  EXPECT_FLOAT_EQ(haptics.Plays()[0].vibration.sharpness, 0.2f);
  EXPECT_FLOAT_EQ(haptics.Plays()[0].vibration.durationSeconds, 0.15f);
}

TEST_F(VibrationManagerTest, RepeatsAreSpacedPerPresetAndKeyInScaledTime) {
  VibrationManager& v = vibration();
  v.LightImpact();
  world.RunFrames(1, 0.02);
  v.LightImpact();  // 0.02 s later: dropped
  v.HeavyImpact();  // another preset: its own spacing
  v.LightImpact(0.03f, "door");
  v.CustomVibration(0.5f, 0.5f, 0.1f);  // the empty key without a prefix: not LightImpact's
  // The first call and the one keyed "door" count. With the heavy impact and the constant
  // vibration that makes the four plays below.
  EXPECT_EQ(haptics.Count(HapticPreset::LightImpact), 2);
  EXPECT_EQ(haptics.Count(HapticPreset::HeavyImpact), 1);
  EXPECT_EQ(haptics.Plays().size(), 4u);

  // Exactly the spacing later is no longer too soon.
  haptics.Clear();
  world.RunFrames(1, 0.05);
  v.MediumImpact();
  world.RunFrames(1, 0.03);
  v.MediumImpact();
  EXPECT_EQ(haptics.Count(HapticPreset::MediumImpact), 2);

  // Frozen time keeps a pending spacing pending.
  haptics.Clear();
  v.Success();
  world.GetClock().SetTimeScale(0);
  // A whole second passes, but at time scale 0 it adds nothing to the scaled time the spacing is
  // measured in.
  world.RunSeconds(1);
  v.Success();
  EXPECT_EQ(haptics.Count(HapticPreset::Success), 1);
  world.GetClock().SetTimeScale(1);
  world.RunFrames(1, 0.03);
  v.Success();
  EXPECT_EQ(haptics.Count(HapticPreset::Success), 2);
}

TEST_F(VibrationManagerTest, SwitchedOffNothingVibratesAndTheSpacingIsLeftAlone) {
  struct Case {
    const char* what;
    std::function<void(bool on)> set;
  };
  // Either switch alone silences everything. Each case turns its own switch back on, so the second
  // one starts with both on.
  const std::vector<Case> cases = {
      {"configuration", [&](bool on) { config().Vibration = on; }},
      {"player", [&](bool on) { data().SetVibration(on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    haptics.Clear();
    c.set(false);
    vibration().LightImpact();
    vibration().CustomVibration(1, 1, 1);
    EXPECT_TRUE(haptics.Plays().empty());
    // Switched back on in the same instant: the calls made while off did not start a spacing.
    c.set(true);
    vibration().LightImpact();
    EXPECT_EQ(haptics.Count(HapticPreset::LightImpact), 1);
    // Lets the spacing of the last LightImpact run out, or the next case's play would be dropped
    // as a repeat.
    world.RunFrames(1, 0.05);
  }
}

TEST_F(VibrationManagerTest, SmartImpactChoosesByStrength) {
  struct Case {
    float impact;
    HapticPreset expected;
  };
  // 0.66 and 0.67 enclose the step from medium to heavy, and 0.33 still counts as light.
  for (const Case& c : {Case{0.9f, HapticPreset::HeavyImpact}, Case{0.67f, HapticPreset::HeavyImpact},
                        Case{0.66f, HapticPreset::MediumImpact}, Case{0.5f, HapticPreset::MediumImpact},
                        Case{0.33f, HapticPreset::LightImpact}, Case{0.1f, HapticPreset::LightImpact}}) {
    SCOPED_TRACE(c.impact);
    haptics.Clear();
    vibration().SmartImpact(c.impact);
    EXPECT_EQ(Presets(haptics), std::vector<HapticPreset>{c.expected});
    // Neighbouring cases expect the same preset, so without this pause the second would be
    // dropped.
    world.RunFrames(1, 0.05);
  }
}

}  // namespace
}  // namespace Orvane::Velmora::testing
