/*
 * Converts floats to and from text through the locale-independent charconv functions, swapping the
 * point for the format's own separator on the way out and back on the way in.
 */
#include "platform/device/number_format.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace engine {

NumberFormat NumberFormat::Of(const std::locale& locale) {
  return NumberFormat(std::use_facet<std::numpunct<char>>(locale).decimal_point());
}

NumberFormat NumberFormat::FromEnvironment() {
  try {
    return Of(std::locale(""));
  } catch (const std::runtime_error&) {
    return NumberFormat();
  }
}

std::string NumberFormat::Format(float value) const {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  for (char& c : text) {
    if (c == '.') c = decimal_;
  }
  return text;
}

std::optional<float> NumberFormat::Parse(std::string_view text) const {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // A '.' typed where the format wants a ',' is a different number's grouping, not a point.
  std::string plain;
  for (const char c : text) {
    // Tested first, so the wanted separator is accepted and the other one refused: with ',' the
    // text "4,5" becomes "4.5", while "4.5" yields nothing.
    if (c == decimal_) {
      plain += '.';
    } else if (c == '.' || c == ',') {
      return std::nullopt;
    } else {
      plain += c;
    }
  }
  // from_chars takes a minus sign but not a plus.
  if (!plain.empty() && plain.front() == '+') plain.erase(0, 1);
  float value = 0.0f;
  const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value, std::chars_format::fixed);
  // The end check refuses leftovers such as the "x" in "4.5x"; isfinite is needed because
  // from_chars accepts "inf" and "nan".
  if (plain.empty() || result.ec != std::errc() || result.ptr != plain.data() + plain.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace engine
