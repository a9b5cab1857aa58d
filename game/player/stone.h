#pragma once
// One of a character's stones: the power it stands for and the colour of the end waves it adds.
// The character holds that power exactly while the stone's object is active in the scene.

#include <glm/vec4.hpp>

#include "game/core/ov_behaviour.h"
#include "game/core/power.h"

namespace Orvane {

class Stone : public OVBehaviour {
 public:
  Power_e StonePower = Power_e::Soul;
  glm::vec4 ColorStone{1.0f};

  void Describe(auto& fields) {
    fields.Field("StonePower", StonePower);
    fields.Field("ColorStone", ColorStone);
  }
};

}  // namespace Orvane
