// The A/B statistics against the same figures worked out apart, by
// tests/tools/data/ab_reference.py (Python's standard library only; run it to see them).

#include "tools/dashboard/ab_statistics.h"

#include <gtest/gtest.h>

#include <vector>

namespace dashboard {
namespace {

// Three running totals are enough for a mean and a variance: {3, 5, 2, 8, 6} gives n 5, sum 24 and
// squares 138, so the mean is 24 / 5 = 4.8 and the variance (138 - 24 * 24 / 5) / 4 = 5.7.
Sample SampleOf(const std::vector<double>& values) {
  Sample sample;
  for (const double value : values) {
    sample.n += 1;
    sample.sum += value;
    sample.sumOfSquares += value * value;
  }
  return sample;
}

// `want` holds the estimate, the low end and the high end, in that order. A failed ASSERT leaves
// only this helper, before the empty optional is read; the calling test runs on.
void ExpectInterval(const std::optional<Interval>& got, const std::vector<double>& want) {
  ASSERT_TRUE(got);
  EXPECT_NEAR(got->estimate, want[0], 1e-9);
  EXPECT_NEAR(got->low, want[1], 1e-9);
  EXPECT_NEAR(got->high, want[2], 1e-9);
}

// `want` is the interval's three figures and then the p-value. ExpectInterval reads the first
// three only, so the whole vector can be handed on.
void ExpectDifference(const std::optional<Difference>& got, const std::vector<double>& want, bool significant) {
  ASSERT_TRUE(got);
  ExpectInterval(got->difference, want);
  EXPECT_NEAR(got->pValue, want[3], 1e-9);
  EXPECT_EQ(got->significant, significant);
}

// The verdict agrees with the interval: the means' interval spans 0 (p about 0.069), so it is not
// significant, while the rates' lies wholly above 0 (p about 0.028).
TEST(AbStatisticsTest, MeansAndRatesAgreeWithAnIndependentComputation) {
  const Sample a = SampleOf({3, 5, 2, 8, 6});
  const Sample b = SampleOf({1, 2, 2, 3, 1, 4});
  ExpectInterval(MeanInterval(a), {4.8, 1.8355678349333844, 7.764432165066616});
  ExpectDifference(CompareMeans(a, b), {2.6333333333333333, -0.28142389675843793, 5.548090563425104, 0.0686073259367915},
                   false);
  ExpectInterval(RateInterval(45, 100), {0.45, 0.3561453797951198, 0.5475539700255786});
  ExpectDifference(CompareRates(45, 100, 30, 100),
                   {0.15, 0.017430493307564854, 0.2825695066924352, 0.02845973691631043}, true);
}

// A group of a few players is where a normal interval would leave 0..1 or shrink to a point.
TEST(AbStatisticsTest, ARateIntervalOfAFewPlayersStaysWithinZeroAndOne) {
  struct Case {
    std::int64_t successes, n;
    std::vector<double> want;
  };
  // None of five still gets a high end of 0.434, and five of five mirrors it: 1 - 0.434 = 0.566.
  for (const Case& c : {Case{1, 3, {1.0 / 3, 0.06149194472039632, 0.7923403991979523}},
                        Case{0, 5, {0.0, 0.0, 0.43448246478317465}},
                        Case{5, 5, {1.0, 0.5655175352168254, 1.0}}}) {
    SCOPED_TRACE(testing::Message() << c.successes << " of " << c.n);
    ExpectInterval(RateInterval(c.successes, c.n), c.want);
  }
}

TEST(AbStatisticsTest, TheSampleRatioCheckCatchesAnUnevenSplit) {
  // An even split of 50 is 25 each, so chi-square is 15 * 15 / 25 twice, 18. The 33 below expect
  // 11 each: (1 + 1 + 0) / 11 = 0.18.
  const std::int64_t uneven[] = {40, 10};
  const std::int64_t even[] = {12, 10, 11};
  const auto broken = EvenSplitCheck(uneven);
  ASSERT_TRUE(broken);
  EXPECT_NEAR(broken->chiSquare, 18.0, 1e-12);
  EXPECT_NEAR(broken->pValue, 2.2090496997639875e-05, 1e-12);
  EXPECT_LT(broken->pValue, kSampleRatioAlarm);
  const auto fine = EvenSplitCheck(even);
  ASSERT_TRUE(fine);
  EXPECT_NEAR(fine->chiSquare, 0.18181818181818182, 1e-12);
  EXPECT_NEAR(fine->pValue, 0.9131007162822623, 1e-9);
}

// One value has no variance, equal values or rates of 0 in both groups leave no spread to divide
// by, and a single group has no split to judge.
TEST(AbStatisticsTest, NoFigureWhereTheDataCannotGiveOne) {
  const std::int64_t one[] = {5};
  EXPECT_FALSE(MeanInterval(SampleOf({4})));
  EXPECT_FALSE(CompareMeans(SampleOf({1, 1}), SampleOf({1, 1})));  // no spread in either
  EXPECT_FALSE(RateInterval(0, 0));
  EXPECT_FALSE(CompareRates(0, 10, 0, 10));  // nobody came back in either
  EXPECT_FALSE(EvenSplitCheck(one));
}

}  // namespace
}  // namespace dashboard
