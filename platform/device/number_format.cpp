/*
 * Converts floats to and from text by swapping the decimal separator around helpers that work with
 * a plain '.'.
 */
#include "platform/device/number_format.h"

#include <stdexcept>

#include "platform/data/float_text.h"

namespace engine {

NumberFormat NumberFormat::Of(const std::locale& locale) {
  return NumberFormat(std::use_facet<std::numpunct<char>>(locale).decimal_point());
}

NumberFormat NumberFormat::FromEnvironment() {
  // std::locale("") throws runtime_error when the environment names a locale that is not
  // installed.
  try {
    return Of(std::locale(""));
  } catch (const std::runtime_error&) {
    return NumberFormat();
  }
}

std::string NumberFormat::Format(float value) const {
  std::string text = ShortestText(value);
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
  // With ',' as separator, "4,5" becomes "4.5" and "4.5" is refused; with '.', "1,000" is refused
  // rather than read as 1.
  for (const char c : text) {
    if (c == decimal_) {
      plain += '.';
    } else if (c == '.' || c == ',') {
      return std::nullopt;
    } else {
      plain += c;
    }
  }
  // Only one leading plus is removed; whatever remains, even an empty text, is left for
  // ReadPlainDecimal to judge.
  if (!plain.empty() && plain.front() == '+') plain.erase(0, 1);
  return ReadPlainDecimal(plain);
}

}  // namespace engine
