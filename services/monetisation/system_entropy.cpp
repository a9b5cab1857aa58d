#include "services/monetisation/system_entropy.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "platform/scene/entropy.h"

namespace Orvane::Velmora {

std::string NewUuidV4() {
  std::array<uint8_t, 16> bytes{};
  for (size_t i = 0; i < bytes.size(); i += 4) {
    const uint32_t word = engine::entropy::Draw();
    for (size_t j = 0; j < 4; ++j) bytes[i + j] = static_cast<uint8_t>(word >> (8 * j));
  }
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
  std::string text;
  text.reserve(36);
  char hex[3];
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
    text += hex;
  }
  return text;
}

double DrawUnitInterval() {
  // 53 random bits over 2^53: every double of the grid below 1, and never 1 itself.
  // Drawn in two statements: the order of a recorded run's draws must be the one its replay gives.
  const uint64_t high = engine::entropy::Draw();
  const uint64_t bits = (high << 32 | engine::entropy::Draw()) >> 11;
  return static_cast<double>(bits) / static_cast<double>(uint64_t{1} << 53);
}

}  // namespace Orvane::Velmora
