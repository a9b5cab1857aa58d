/*
 * Pins the contract of the generator behind random::Seed and random::Range: reseeding replays a
 * sequence, integer ranges leave out their upper bound, and float ranges may include it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/random.h"

namespace engine {
namespace {

TEST(RandomTest, TheSameSeedRepeatsTheSameSequence) {
  auto draw = [] {
    std::vector<float> values;
    // Float and integer draws are mixed, so both must follow the seed.
    for (int i = 0; i < 8; ++i) values.push_back(random::Range(0.0f, 10.0f) + static_cast<float>(random::Range(0, 100)));
    return values;
  };
  random::Seed(42);
  const auto first = draw();
  random::Seed(42);
  EXPECT_EQ(draw(), first);
  random::Seed(43);
  EXPECT_NE(draw(), first);
}

TEST(RandomTest, RangesStayInsideTheirBoundsAndReachBothEnds) {
  random::Seed(7);
  bool sawMin = false;
  bool sawMax = false;
  for (int i = 0; i < 10000; ++i) {
    const int value = random::Range(-2, 3);
    ASSERT_GE(value, -2);
    ASSERT_LT(value, 3);
    sawMin |= value == -2;
    // The largest integer possible is 2. With five possible values, 10000 draws should reach both
    // ends.
    sawMax |= value == 2;
    const float real = random::Range(1.5f, 2.5f);
    ASSERT_GE(real, 1.5f);
    ASSERT_LE(real, 2.5f);
  }
  EXPECT_TRUE(sawMin && sawMax);
  EXPECT_EQ(random::Range(5, 5), 5) << "an empty range gives its lower end";
}

}  // namespace
}  // namespace engine
