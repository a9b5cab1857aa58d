#pragma once
// The statistics an A/B comparison is read with, at 95 %: a mean's or a rate's interval, the
// difference of two groups with its interval and whether it is significant at 5 % (Welch's
// t-test for means, the two-proportion z-test for rates), and the sample-ratio check of the
// groups' sizes against an even split. Null where the data cannot give one (fewer than two
// players, no spread at all).

#include <cstdint>
#include <optional>
#include <span>

namespace dashboard {

struct Interval {
  double estimate = 0;
  double low = 0;
  double high = 0;
};

struct Difference {
  Interval difference;  // of the group less the control
  double pValue = 1;
  bool significant = false;  // at 5 %, two-sided
};

// Of values over `n` players, from their sum and the sum of their squares.
struct Sample {
  double n = 0;
  double sum = 0;
  double sumOfSquares = 0;
};

// Student's t interval of the mean.
std::optional<Interval> MeanInterval(const Sample& sample);
// Wilson's score interval of `successes` out of `n`: unlike the normal (Wald) interval it stays
// within 0 and 1 and is not empty at 0 or n, which matters for groups of a few players.
std::optional<Interval> RateInterval(std::int64_t successes, std::int64_t n);
// Welch's t-test: `group` against `control`.
std::optional<Difference> CompareMeans(const Sample& group, const Sample& control);
// The two-proportion z-test, pooled for the test and not for the interval.
std::optional<Difference> CompareRates(std::int64_t groupSuccesses, std::int64_t groupN, std::int64_t controlSuccesses,
                                       std::int64_t controlN);

struct SampleRatio {
  double chiSquare = 0;
  double pValue = 1;
};
// Pearson's chi-square of `sizes` against an even split; null for fewer than two groups.
std::optional<SampleRatio> EvenSplitCheck(std::span<const std::int64_t> sizes);
// Below it the split is called broken: a check run on every page view must not cry wolf at the
// 5 % a test of effects accepts.
inline constexpr double kSampleRatioAlarm = 0.001;

}  // namespace dashboard
