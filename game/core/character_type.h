#pragma once
// The playable characters. The numbers are stored in the saved character list.

#include <cstdint>

#include "platform/data/enum_range.h"

namespace Orvane {

enum class CharacterType : int32_t {
  Ririze = 0,
  DiziZez = 1,
  Zeve = 2,
  Claws = 3,
  Vision = 4,
  Panther = 5,
  RirizeWhite = 6,
  RirizeBlack = 7,
  RirizeColorful = 8,
  Count = 9,
};
constexpr engine::EnumRange FieldRange(CharacterType) {
  return engine::EnumRange::Values(0, static_cast<int>(CharacterType::Count) - 1);
}

// The enumeration's own name ("DiziZez"), as logs and the autoplayer's lines print it.
constexpr const char* CharacterTypeName(CharacterType type) {
  switch (type) {
    case CharacterType::Ririze: return "Ririze";
    case CharacterType::DiziZez: return "DiziZez";
    case CharacterType::Zeve: return "Zeve";
    case CharacterType::Claws: return "Claws";
    case CharacterType::Vision: return "Vision";
    case CharacterType::Panther: return "Panther";
    case CharacterType::RirizeWhite: return "RirizeWhite";
    case CharacterType::RirizeBlack: return "RirizeBlack";
    case CharacterType::RirizeColorful: return "RirizeColorful";
    case CharacterType::Count: break;
  }
  return "Unknown";
}

}  // namespace Orvane
