#include "platform/data/float_text.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <locale>
#include <sstream>

#include <fmt/format.h>

namespace engine {

namespace {

// A positive finite float's shortest round-trip digits, and the power of ten of the first one:
// 0.015f is {"15", -2}.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// {fmt}'s plain "{}" holds the right digits but not std::to_chars' layout: it switches to an
// exponent by magnitude (1000000, 0.0001), where std::to_chars takes the shorter of the two
// notations (1e+06, 1e-04). So only the digits are taken from it.
Decimal ShortestDigits(float magnitude) {
  const std::string text = fmt::format("{}", magnitude);
  const size_t e = text.find('e');
  const std::string mantissa = text.substr(0, e);
  const size_t point = std::min(mantissa.find('.'), mantissa.size());
  Decimal decimal;
  std::remove_copy(mantissa.begin(), mantissa.end(), std::back_inserter(decimal.digits), '.');
  const size_t first = decimal.digits.find_first_not_of('0');
  decimal.digits.erase(0, first);
  decimal.digits.erase(decimal.digits.find_last_not_of('0') + 1);
  decimal.exponent = static_cast<int>(point) - 1 - static_cast<int>(first);
  if (e != std::string::npos) decimal.exponent += std::stoi(text.substr(e + 1));
  return decimal;
}

std::string Scientific(const Decimal& decimal) {
  const std::string fraction = decimal.digits.size() > 1 ? "." + decimal.digits.substr(1) : "";
  return fmt::format("{}{}e{:+03d}", decimal.digits[0], fraction, decimal.exponent);
}

// Known before the text is made: the plain notation of 1e+38 would be 39 digits long.
size_t FixedLength(const Decimal& decimal) {
  const int count = static_cast<int>(decimal.digits.size());
  if (decimal.exponent < 0) return static_cast<size_t>(1 - decimal.exponent + count);
  if (decimal.exponent < count - 1) return static_cast<size_t>(count + 1);
  return static_cast<size_t>(decimal.exponent + 1);
}

std::string Fixed(float magnitude, const Decimal& decimal) {
  const int count = static_cast<int>(decimal.digits.size());
  if (decimal.exponent < 0) return "0." + std::string(-decimal.exponent - 1, '0') + decimal.digits;
  if (decimal.exponent < count - 1) {
    return decimal.digits.substr(0, decimal.exponent + 1) + "." + decimal.digits.substr(decimal.exponent + 1);
  }
  // A whole number is written with its exact digits, as printf's %.0f would: 123456792, not
  // the shortest digits padded with zeros (123456790). Below 2^24 the two are the same.
  return fmt::format("{:.0f}", magnitude);
}

bool IsPlainDecimal(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  const auto digits = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return !(whole.empty() && fraction.empty()) && digits(whole) && digits(fraction);
}

template <class Number>
std::optional<Number> ReadClassic(std::string_view text) {
  std::istringstream stream{std::string(text)};
  stream.imbue(std::locale::classic());
  Number value{};
  if (!(stream >> value)) return std::nullopt;
  return value;
}

}  // namespace

std::string ShortestText(float value) {
  if (!std::isfinite(value)) return fmt::format("{}", value);
  const std::string sign = std::signbit(value) ? "-" : "";
  const float magnitude = std::fabs(value);
  if (magnitude == 0.0f) return sign + "0";
  const Decimal decimal = ShortestDigits(magnitude);
  // std::to_chars' choice: the plain notation unless the exponent one is shorter.
  const std::string scientific = Scientific(decimal);
  return sign + (FixedLength(decimal) <= scientific.size() ? Fixed(magnitude, decimal) : scientific);
}

double ShortestDouble(float value) {
  if (!std::isfinite(value)) return value;
  return ReadClassic<double>(ShortestText(value)).value_or(value);
}

std::optional<float> ReadPlainDecimal(std::string_view text) {
  if (!IsPlainDecimal(text)) return std::nullopt;
  const std::optional<float> value = ReadClassic<float>(text);
  // The stream reads a number below the smallest float as zero; a typed nonzero is refused
  // instead, as std::from_chars refuses it.
  const bool typedNonzero = text.find_first_of("123456789") != std::string_view::npos;
  if (value == 0.0f && typedNonzero) return std::nullopt;
  return value;
}

}  // namespace engine
