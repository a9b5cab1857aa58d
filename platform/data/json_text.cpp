/*
 * Holds the number range checks and the non-template parts of JSON parsing. ParseJsonObject adds a
 * root type check to ParseJsonText, while JsonPath::Text and WithoutLibraryPrefix shape the place
 * and message of a parse error.
 */
#include "platform/data/json_text.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace engine {

bool FitsFloat(double number) {
  return std::isfinite(number) && std::abs(number) <= static_cast<double>(std::numeric_limits<float>::max());
}

// Unsigned values are tested first, since a huge one could wrap into range as int64_t. 3.0 is
// refused, being stored as a float.
bool FitsInt(const nlohmann::json& value) {
  if (value.is_number_unsigned()) return value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
  if (!value.is_number_integer()) return false;
  const int64_t number = value.get<int64_t>();
  return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
}

std::optional<nlohmann::json> ParseJsonObject(std::string_view text, JsonError& error) {
  std::optional<nlohmann::json> parsed = ParseJsonText(text, error);
  if (parsed && !parsed->is_object()) {
    error = {"", "expected an object"};
    return std::nullopt;
  }
  return parsed;
}

namespace json_detail {

std::string JsonPath::Text() const {
  std::string text;
  for (const Frame& frame : frames_) {
    // An object frame with no key is between members, so the path ends at that object. Frames with
    // key "position" and index 0 give "/position/0".
    if (!frame.array && frame.key.empty()) break;
    text += '/';
    text += frame.array ? std::to_string(frame.index) : frame.key;
  }
  return text;
}

// "[json.exception.parse_error.101] parse error at line 1, column 5: ..." reads better without
// the library's tag in a line meant for whoever edits the file.
std::string WithoutLibraryPrefix(const char* what) {
  const char* tagEnd = what[0] == '[' ? std::strstr(what, "] ") : nullptr;
  return tagEnd ? std::string(tagEnd + 2) : std::string(what);
}

}  // namespace json_detail
}  // namespace engine
