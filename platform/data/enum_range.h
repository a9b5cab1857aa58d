#pragma once
// The values an enum read from data may take. Each such enum names them once, beside its
// declaration, with a function found by argument-dependent lookup:
//
//   enum class Fill { None, Horizontal, Vertical };
//   constexpr engine::EnumRange FieldRange(Fill) { return engine::EnumRange::Values(0, 2); }
//
// so that a template holding 7 for it is refused when it loads, not cast into a value no
// switch handles.

#include <concepts>
#include <type_traits>

namespace engine {

struct EnumRange {
  int first = 0;
  int last = 0;
  bool flags = false;  // any combination of the bits of `last`, 0 included

  // Consecutive values from `first` to `last`, both included.
  static constexpr EnumRange Values(int first, int last) { return {first, last, false}; }
  // A bit set: any combination of `bits`.
  static constexpr EnumRange Flags(int bits) { return {0, bits, true}; }

  constexpr bool Contains(int value) const {
    return flags ? (value & ~last) == 0 : value >= first && value <= last;
  }
};

template <class E>
concept RangedEnum = std::is_enum_v<E> && requires(E value) {
  { FieldRange(value) } -> std::same_as<EnumRange>;
};

}  // namespace engine
