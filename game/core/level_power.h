#pragma once
// A power and its upgrade level. Saved as {"Power":0,"level":2}, members in this order, as the
// stored power lists of earlier versions are.

#include "game/core/power.h"
#include "services/core/json_record.h"

namespace Orvane {

struct LevelPower {
  static constexpr int kMaxLevel = 3;

  Power_e Power = Power_e::Soul;
  int level = 0;  // 0 to kMaxLevel

  OV_JSON_RECORD(LevelPower, Power, level)

  void Describe(auto& fields) {
    fields.Field("Power", Power);
    fields.Field("level", level);
  }

  bool operator==(const LevelPower&) const = default;
};

}  // namespace Orvane
