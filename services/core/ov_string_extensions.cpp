/*
 * Turns text into colours and reshapes identifiers into labels or camel case. Word boundaries come
 * from one rule, a lower-case letter followed by an upper-case one, applied by
 * AddSpacesToSentence; camel case and enum labels both build on it, so changing that rule changes
 * all three. Letter case is handled for ASCII only.
 */
#include "services/core/ov_string_extensions.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Fixed ASCII ranges do not depend on the locale, and the bytes of multi-byte UTF-8 letters pass
// through the case changes untouched.
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
char ToUpper(char c) { return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
char ToLower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// Expects the digits without '#', one or two per channel, with an optional fourth channel for
// alpha, which otherwise stays 1. A wrong length or a single bad digit rejects the whole text.
std::optional<glm::vec4> ParseHex(std::string_view digits) {
  const size_t count = digits.size();
  if (count != 3 && count != 4 && count != 6 && count != 8) return std::nullopt;
  const bool shortForm = count <= 4;
  const size_t channels = shortForm ? count : count / 2;
  glm::vec4 colour(0.0f, 0.0f, 0.0f, 1.0f);
  for (size_t channel = 0; channel < channels; ++channel) {
    int value = 0;
    if (shortForm) {
      const auto digit = HexDigit(digits[channel]);
      if (!digit) return std::nullopt;
      // Multiplying by 17 repeats the digit: 8 becomes 136, the same as "88", and f becomes 255.
      value = *digit * 17;
    } else {
      const auto high = HexDigit(digits[channel * 2]);
      const auto low = HexDigit(digits[channel * 2 + 1]);
      if (!high || !low) return std::nullopt;
      value = *high * 16 + *low;
    }
    colour[static_cast<glm::length_t>(channel)] = static_cast<float>(value) / 255.0f;
  }
  return colour;
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::string current;
  for (const char c : OvStringExtensions::AddSpacesToSentence(text)) {
    if (c == ' ') {
      // The exchange empties `current` for the next word. Runs of spaces add no empty words, which
      // ToCamelCase relies on when it calls front().
      if (!current.empty()) words.push_back(std::exchange(current, {}));
    } else {
      current += c;
    }
  }
  if (!current.empty()) words.push_back(current);
  return words;
}

}  // namespace

glm::vec4 OvStringExtensions::ToColor(std::string_view that) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kNames{{
      {"red", "ff0000"},   {"cyan", "00ffff"},      {"blue", "0000ff"},      {"darkblue", "0000a0"},
      {"lightblue", "add8e6"}, {"purple", "800080"}, {"yellow", "ffff00"},   {"lime", "00ff00"},
      {"fuchsia", "ff00ff"}, {"white", "ffffff"},    {"silver", "c0c0c0"},    {"grey", "808080"},
      {"black", "000000"}, {"orange", "ffa500"},     {"brown", "a52a2a"},     {"maroon", "800000"},
      {"green", "008000"}, {"olive", "808000"},      {"navy", "000080"},      {"teal", "008080"},
      {"aqua", "00ffff"},  {"magenta", "ff00ff"},
  }};
  std::optional<glm::vec4> colour;
  if (!that.empty() && that.front() == '#') {
    colour = ParseHex(that.substr(1));
  } else {
    std::string lower;
    for (const char c : that) lower += ToLower(c);
    for (const auto& [name, hex] : kNames) {
      if (name == lower) colour = ParseHex(hex);
    }
  }
  // Unknown names and malformed hex give transparent black, which differs from "black" only in its
  // alpha of 0.
  return colour.value_or(glm::vec4(0.0f));
}

std::string OvStringExtensions::ToCapitalize(std::string_view that) {
  std::string text(that);
  if (!text.empty()) text.front() = ToUpper(text.front());
  return text;
}

std::string OvStringExtensions::AddSpacesToSentence(std::string_view that) {
  std::string spaced;
  for (size_t i = 0; i < that.size(); ++i) {
    spaced += that[i];
    // "playerID" becomes "player ID", but "HTTPServer" and "level2Boss" stay whole because no
    // lower-case letter stands directly before the capital.
    if (i + 1 < that.size() && IsLower(that[i]) && IsUpper(that[i + 1])) spaced += ' ';
  }
  return spaced;
}

std::string OvStringExtensions::ToCamelCase(std::string_view that) {
  std::string camel;
  for (std::string& word : Words(that)) {
    // Only first letters change: "Player launch count" gives "playerLaunchCount", while "XMLFile"
    // is one word and gives "xMLFile".
    word.front() = camel.empty() ? ToLower(word.front()) : ToUpper(word.front());
    camel += word;
  }
  return camel;
}

std::string OvStringExtensions::EnumToString(std::string_view that) {
  std::string text;
  // Spaces must go in before lowering, since the capitals mark the boundaries: "GameOver" becomes
  // "game over", then "Game over".
  for (const char c : AddSpacesToSentence(that)) text += ToLower(c);
  return ToCapitalize(text);
}
