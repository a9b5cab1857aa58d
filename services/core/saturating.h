#pragma once
// Counters and balances that come from the store may sit anywhere in int's range (a long-lived
// save, a hand-edited one); a step past the end stops at the end instead of wrapping, which
// would be undefined and would turn a fortune into a debt.

#include <limits>

namespace Orvane {

constexpr int SaturatingAdd(int a, int b) {
  int sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

constexpr int SaturatingSubtract(int a, int b) {
  int difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

}  // namespace Orvane
