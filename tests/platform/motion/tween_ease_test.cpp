/*
 * Checks the easing function by sampling it at chosen progress values: its ends for all eases,
 * known points for a selection, and the overshoot of the back and elastic curves.
 */
#include "platform/motion/tween_ease.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(TweenEase, EveryCurveStartsAndEndsExactly) {
  // Relies on the Ease values running from 0 to kEaseCount - 1 without gaps. The comparison is
  // exact because a tween must land on its end value without a rounding error, and progress beyond
  // 1 must be held at the end.
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease ease = static_cast<Ease>(i);
    EXPECT_EQ(Eased(ease, 0.0f), 0.0f) << "ease " << i;
    EXPECT_EQ(Eased(ease, 1.0f), 1.0f) << "ease " << i;
    EXPECT_EQ(Eased(ease, 1.5f), 1.0f) << "ease " << i << " past the end";
  }
}

// Midpoints tell the curves apart: an "in" wired to an "out" or to the wrong power shows here.
TEST(TweenEase, CurvesAreTheNamedOnes) {
  struct Case {
    Ease ease;
    float progress;
    float expected;
  };
  // The expected values come from the curve formulas: InQuart gives 0.5^4 = 0.0625, OutSine at one
  // third gives sin(30 degrees) = 0.5, OutCirc gives sqrt(1 - 0.25), and InBounce is 1 -
  // OutBounce. InOutQuad is sampled at 0.25 because it passes through 0.5 at the middle, as a
  // straight line does.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},        {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},     {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InQuart, 0.5f, 0.0625f},    {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutSine, 1.0f / 3, 0.5f},   {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InExpo, 0.5f, 0.03125f},    {Ease::OutCirc, 0.5f, 0.8660254f},
      {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Eased(c.ease, c.progress), c.expected, 1e-5f)
        << "ease " << static_cast<int>(c.ease) << " at " << c.progress;
  }
}

TEST(TweenEase, BackAndElasticOvershoot) {
  EXPECT_LT(Eased(Ease::InBack, 0.3f), 0.0f);
  EXPECT_GT(Eased(Ease::OutBack, 0.7f), 1.0f);
  float highest = 0.0f;
  // An elastic curve swings about its end, so one sample might fall on either side; the highest of
  // a fine sweep does not depend on where the swings lie.
  for (float t = 0.0f; t < 1.0f; t += 0.01f) highest = std::max(highest, Eased(Ease::OutElastic, t));
  EXPECT_GT(highest, 1.0f);
}

}  // namespace
}  // namespace engine
