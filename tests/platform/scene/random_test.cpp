/*
 * Checks seeded random streams against a fixed table, for independence between seeds, names and
 * owners, and for the bounds of each mapping. A stream's next draw follows from its seed, its name
 * and the draws already taken. That is why a stream from RandomStreams can be compared with a
 * newly built one of the same seed and name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/random.h"
#include "platform/scene/random_streams.h"
#include "tests/platform/scene/random_table.h"

namespace engine {
namespace {

TEST(RandomTest, DrawsAreTheTablesWhateverStandardLibraryCompilesThem) {
  const std::vector<std::string> mismatches = testing::RandomTableMismatches();
  for (const std::string& mismatch : mismatches) ADD_FAILURE() << mismatch;
}

TEST(RandomTest, EachStreamRunsOnItsOwnAndEachEngineHasItsOwn) {
  // A new stream is built on each call, so this is the first draw for that seed and name.
  const auto first = [](uint64_t seed, const char* name) { return random::Stream(seed, name).Bits(); };
  EXPECT_NE(first(42, "game.play"), first(43, "game.play")) << "neighbouring seeds";
  EXPECT_NE(first(42, "game.play"), first(42, "game.effects")) << "two names of one seed";

  RandomStreams streams(42);
  random::Stream& play = streams.Get("game.play");
  for (int i = 0; i < 100; ++i) play.Bits();
  EXPECT_EQ(streams.Get("game.effects").Bits(), first(42, "game.effects")) << "another stream's draws shift nothing";
  EXPECT_EQ(&streams.Get("game.play"), &play) << "a stream runs on where it was";
  RandomStreams second(42);
  EXPECT_EQ(second.Get("game.play").Bits(), first(42, "game.play")) << "a second owner starts afresh";
}

TEST(RandomTest, MappingsStayInsideTheirBoundsAndReachBothEnds) {
  random::Stream draws(7, "bounds");
  bool sawMin = false;
  bool sawMax = false;
  bool sawLastIndex = false;
  int chances = 0;
  for (int i = 0; i < 10000; ++i) {
    const int value = draws.Range(-2, 3);
    ASSERT_GE(value, -2);
    ASSERT_LT(value, 3);
    sawMin |= value == -2;
    sawMax |= value == 2;
    const float real = draws.Range(1.5f, 2.5f);
    ASSERT_GE(real, 1.5f);
    ASSERT_LE(real, 2.5f);
    const size_t index = draws.Pick(3);
    ASSERT_LT(index, 3u);
    sawLastIndex |= index == 2;
    ASSERT_TRUE(draws.Chance(1.0)) << "a certainty";
    ASSERT_FALSE(draws.Chance(0.0)) << "an impossibility";
    chances += draws.Chance(0.25) ? 1 : 0;
  }
  EXPECT_TRUE(sawMin && sawMax && sawLastIndex);
  // One chance in four over 10000 rounds averages 2500 with a standard deviation of about 43, so
  // 200 leaves more than four deviations either way.
  EXPECT_NEAR(chances, 2500, 200);
  EXPECT_EQ(draws.Range(5, 5), 5) << "an empty range gives its lower end";
}

}  // namespace
}  // namespace engine
