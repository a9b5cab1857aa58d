#include "services/core/ov_float_extensions.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>

std::string OvFloatExtensions::ToStringTime(float that) {
  // Out-of-range values would make the cast undefined; they clamp to the largest int.
  const float clamped = std::isnan(that) ? 0.0f : std::clamp(that, -2147483520.0f, 2147483520.0f);
  const long long seconds = static_cast<long long>(clamped);
  const long long minutes = seconds / 60;
  const long long rest = seconds % 60;
  // Negative durations keep one sign in front, as "-01:15".
  char text[48];
  std::snprintf(text, sizeof text, "%s%02lld:%02lld", seconds < 0 ? "-" : "", std::llabs(minutes), std::llabs(rest));
  return text;
}
