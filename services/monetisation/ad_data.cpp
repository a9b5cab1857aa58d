#include "services/monetisation/ad_data.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace Orvane::Velmora {

double ShortestDouble(float value) {
  // The float's shortest decimal text, read back as a double, is the double nearest that text,
  // and nlohmann writes doubles in their shortest form: the document shows the float's digits.
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text - 1, value);
  *written.ptr = '\0';
  return std::strtod(text, nullptr);
}

}  // namespace Orvane::Velmora
