#pragma once
// The six powers, and sets of them as bit flags. The numbers are stored in saves and written in
// templates, so they must not change.

#include <cstdint>

#include "platform/data/enum_range.h"

namespace Orvane {

enum class Power_e : int32_t { Soul = 0, Time = 1, Reality = 2, Space = 3, Mind = 4, Power = 5 };
inline constexpr int kPowerCount = 6;
constexpr engine::EnumRange FieldRange(Power_e) { return engine::EnumRange::Values(0, kPowerCount - 1); }

enum class FlagPowerStone : int32_t { None = 0, Time = 1, Reality = 2, Space = 4, Mind = 8, Power = 16, Soul = 32 };
constexpr engine::EnumRange FieldRange(FlagPowerStone) { return engine::EnumRange::Flags(63); }

}  // namespace Orvane
