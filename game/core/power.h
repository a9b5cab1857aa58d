#pragma once
// The six powers, and sets of them as bit flags. The numbers are stored in saves and written in
// templates, so they must not change.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/data/enum_range.h"

namespace Orvane {

enum class Power_e : int32_t { Soul = 0, Time = 1, Reality = 2, Space = 3, Mind = 4, Power = 5 };
inline constexpr int kPowerCount = 6;
constexpr engine::EnumRange FieldRange(Power_e) { return engine::EnumRange::Values(0, kPowerCount - 1); }

// The powers' names in Power_e order, the one list the game and the tools share: door labels,
// the autoplayer's lines, material and door template names ("Materials/PowerTime"), and, in
// capitals, the upgrade menu's translation keys.
inline constexpr std::array<std::string_view, kPowerCount> kPowerNames{"Soul", "Time", "Reality",
                                                                       "Space", "Mind", "Power"};
// Empty for a number that is not a power.
constexpr std::string_view PowerName(Power_e power) {
  const auto index = static_cast<size_t>(power);
  return index < kPowerNames.size() ? kPowerNames[index] : std::string_view{};
}

enum class FlagPowerStone : int32_t { None = 0, Time = 1, Reality = 2, Space = 4, Mind = 8, Power = 16, Soul = 32 };
constexpr engine::EnumRange FieldRange(FlagPowerStone) { return engine::EnumRange::Flags(63); }

}  // namespace Orvane
