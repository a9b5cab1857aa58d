/*
 * Turns bytes into base64 text and back, three bytes to four digits. Both directions pack a group
 * into the low 24 bits of an integer and take it apart with shifts. kDigits and ValueOf are
 * inverse mappings and have to change together.
 */
#include "apps/recording/base64.h"

#include <cstdint>

namespace Orvane {
namespace {

constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int ValueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t left = bytes.size() - i;
    // The cast to uint8_t keeps bytes from 0x80 up from sign-extending over the group. The two
    // bytes "Ma" give 0x4D6100, digits 19, 22 and 4, then one '=': "TWE=".
    uint32_t group = uint32_t{static_cast<uint8_t>(bytes[i])} << 16;
    if (left > 1) group |= uint32_t{static_cast<uint8_t>(bytes[i + 1])} << 8;
    if (left > 2) group |= uint32_t{static_cast<uint8_t>(bytes[i + 2])};
    text += kDigits[group >> 18 & 63];
    text += kDigits[group >> 12 & 63];
    text += left > 1 ? kDigits[group >> 6 & 63] : '=';
    text += left > 2 ? kDigits[group & 63] : '=';
  }
  return text;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Only the last group may be padded; a '=' elsewhere reaches ValueOf and fails the decode.
    // "TWE=" has padding 1, so its fourth digit counts as zero and two bytes come out.
    const int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
    uint32_t group = 0;
    for (int j = 0; j < 4; ++j) {
      const int value = j >= 4 - padding ? 0 : ValueOf(text[i + j]);
      if (value < 0) return std::nullopt;
      group = group << 6 | static_cast<uint32_t>(value);
    }
    bytes += static_cast<char>(group >> 16);
    if (padding < 2) bytes += static_cast<char>(group >> 8 & 0xff);
    if (padding < 1) bytes += static_cast<char>(group & 0xff);
  }
  return bytes;
}

}  // namespace Orvane
