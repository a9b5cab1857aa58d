#pragma once
// Numbers for display: ordinals, thousands separators, set bits of flag enumerations.

#include <bit>
#include <cstdint>
#include <string>
#include <type_traits>

class OvIntegerExtensions {
 public:
  OvIntegerExtensions() = delete;

  // "1st", "2nd", "3rd", "4th", "11th", "21st", "112th".
  static std::string ToStringWithSuffix(int num);
  // Thousands separated by commas whatever the device's language: 1234567 gives "1,234,567".
  static std::string ToDisplay(int num);

  // The flag enumerations of the system are never negative; the value is taken as 32 bits.
  template <class E>
    requires std::is_enum_v<E> || std::is_integral_v<E>
  static int CountSetBit(E enumToCountBitSet) {
    return std::popcount(static_cast<uint32_t>(enumToCountBitSet));
  }
};
