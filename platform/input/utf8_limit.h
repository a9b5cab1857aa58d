#pragma once
// Character limits count code points, not bytes, so a limit never splits a character.

#include <string_view>

namespace engine {

inline bool IsUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The longest prefix of `text` holding at most `limit` code points; all of it when limit <= 0.
inline std::string_view LimitCodePoints(std::string_view text, int limit) {
  if (limit <= 0) return text;
  int seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsUtf8Continuation(text[i])) continue;
    if (seen == limit) return text.substr(0, i);
    ++seen;
  }
  return text;
}

}  // namespace engine
