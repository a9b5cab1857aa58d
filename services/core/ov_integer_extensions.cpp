/*
 * Works on the decimal text of the number, so no step negates or divides the value and the
 * smallest int needs no special case.
 */
#include "services/core/ov_integer_extensions.h"

std::string OvIntegerExtensions::ToStringWithSuffix(int num) {
  const std::string text = std::to_string(num);
  const auto endsWith = [&](std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  };
  // The teens go first: 112 ends in 2 but must give "112th".
  if (endsWith("11") || endsWith("12") || endsWith("13")) return text + "th";
  if (endsWith("1")) return text + "st";
  if (endsWith("2")) return text + "nd";
  if (endsWith("3")) return text + "rd";
  return text + "th";
}

std::string OvIntegerExtensions::ToDisplay(int num) {
  const std::string digits = std::to_string(num);
  const size_t sign = num < 0 ? 1 : 0;
  std::string grouped = digits.substr(0, sign);
  for (size_t i = sign; i < digits.size(); ++i) {
    // A comma goes where a multiple of three digits remains: "-123456" gets one before the 4.
    // Requiring i > sign prevents "-,123,456".
    if (i > sign && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}
