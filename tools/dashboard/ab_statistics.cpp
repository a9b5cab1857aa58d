/*
 * Turns counts and sums per group into estimates with 95 % bounds and two-sided p-values, using
 * Boost's distributions for the quantiles and tails. Each public function first turns away input
 * too small or too uniform to divide by, and answers null for it. The comparisons build on the
 * same mean and variance helpers as the single intervals, and no state is kept between calls.
 */
#include "tools/dashboard/ab_statistics.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>

namespace dashboard {
namespace {

constexpr double kConfidence = 0.95;
constexpr double kSignificance = 0.05;

double Mean(const Sample& s) { return s.sum / s.n; }
// The sample variance; sums of squares kept as they come can round a little below zero.
double Variance(const Sample& s) { return std::max(0.0, (s.sumOfSquares - s.sum * s.sum / s.n) / (s.n - 1)); }

// Half of the 5 % left over lies in each tail, so this asks for the 97.5 % point, about 1.96.
double NormalQuantile() { return boost::math::quantile(boost::math::normal(), 1 - (1 - kConfidence) / 2); }

// The caller brings `z` already divided by the test's own error, while `intervalError` sets the
// width of the bounds. As the two errors differ, an interval can just touch zero while the p-value
// falls on the other side of 5 %.
Difference FromZ(double difference, double intervalError, double z, double quantileOf95) {
  const double p = 2 * boost::math::cdf(boost::math::complement(boost::math::normal(), std::fabs(z)));
  return {{difference, difference - quantileOf95 * intervalError, difference + quantileOf95 * intervalError},
          p,
          p < kSignificance};
}

}  // namespace

std::optional<Interval> MeanInterval(const Sample& sample) {
  // The variance divides by n - 1 and the t distribution needs at least one degree of freedom.
  if (sample.n < 2) return std::nullopt;
  const double t = boost::math::quantile(boost::math::students_t(sample.n - 1), 1 - (1 - kConfidence) / 2);
  const double half = t * std::sqrt(Variance(sample) / sample.n);
  return Interval{Mean(sample), Mean(sample) - half, Mean(sample) + half};
}

std::optional<Interval> RateInterval(std::int64_t successes, std::int64_t n) {
  if (n < 1) return std::nullopt;
  const double count = static_cast<double>(n);
  const double rate = static_cast<double>(successes) / count;
  const double z = NormalQuantile();
  // For 0 of 10, z * z is about 3.84, so `shrink` is 1.384 and both centre and half come to about
  // 0.139: the interval runs from 0 to about 0.28.
  const double shrink = 1 + z * z / count;
  const double centre = (rate + z * z / (2 * count)) / shrink;
  const double half = z / shrink * std::sqrt(rate * (1 - rate) / count + z * z / (4 * count * count));
  return Interval{rate, centre - half, centre + half};
}

std::optional<Difference> CompareMeans(const Sample& group, const Sample& control) {
  if (group.n < 2 || control.n < 2) return std::nullopt;
  const double a = Variance(group) / group.n;
  const double b = Variance(control) / control.n;
  const double error = std::sqrt(a + b);
  // Written as a negation so that a NaN error is turned away along with zero.
  if (!(error > 0)) return std::nullopt;
  // Welch-Satterthwaite: the degrees of freedom of two samples of unequal spread.
  const double freedom = (a + b) * (a + b) / (a * a / (group.n - 1) + b * b / (control.n - 1));
  const boost::math::students_t t(freedom);
  const double difference = Mean(group) - Mean(control);
  const double statistic = difference / error;
  const double p = 2 * boost::math::cdf(boost::math::complement(t, std::fabs(statistic)));
  const double half = boost::math::quantile(t, 1 - (1 - kConfidence) / 2) * error;
  return Difference{{difference, difference - half, difference + half}, p, p < kSignificance};
}

std::optional<Difference> CompareRates(std::int64_t groupSuccesses, std::int64_t groupN, std::int64_t controlSuccesses,
                                       std::int64_t controlN) {
  if (groupN < 1 || controlN < 1) return std::nullopt;
  const double n1 = static_cast<double>(groupN);
  const double n2 = static_cast<double>(controlN);
  const double p1 = static_cast<double>(groupSuccesses) / n1;
  const double p2 = static_cast<double>(controlSuccesses) / n2;
  const double pooled = static_cast<double>(groupSuccesses + controlSuccesses) / (n1 + n2);
  const double testError = std::sqrt(pooled * (1 - pooled) * (1 / n1 + 1 / n2));
  // The pooled rate is 0 or 1 when nobody or everybody succeeded in both groups, which leaves no
  // spread to test against.
  if (!(testError > 0)) return std::nullopt;
  const double intervalError = std::sqrt(p1 * (1 - p1) / n1 + p2 * (1 - p2) / n2);
  return FromZ(p1 - p2, intervalError, (p1 - p2) / testError, NormalQuantile());
}

std::optional<SampleRatio> EvenSplitCheck(std::span<const std::int64_t> sizes) {
  if (sizes.size() < 2) return std::nullopt;
  double total = 0;
  for (const std::int64_t size : sizes) total += static_cast<double>(size);
  if (!(total > 0)) return std::nullopt;
  // Sizes of 60 and 40 expect 50 each: 100 / 50 twice gives a chi-square of 4, and with one degree
  // of freedom a p-value of about 0.046.
  const double expected = total / static_cast<double>(sizes.size());
  double chiSquare = 0;
  for (const std::int64_t size : sizes) chiSquare += (static_cast<double>(size) - expected) * (static_cast<double>(size) - expected) / expected;
  const boost::math::chi_squared distribution(static_cast<double>(sizes.size() - 1));
  return SampleRatio{chiSquare, boost::math::cdf(boost::math::complement(distribution, chiSquare))};
}

}  // namespace dashboard
