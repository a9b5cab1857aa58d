#pragma once
// Sits beside the animator of every character model: the walk clips' footstep events call
// Footstep, which plays the step and hands it on to the player's current character.

#include "game/core/ov_behaviour.h"

namespace Orvane {

class AnimationCharacter : public OVBehaviour {
 public:
  static constexpr float VOLUME = 0.1f;
  static constexpr float MIN_PITCH = 0.3f;
  static constexpr float MAX_PITCH = 1.2f;

  void Footstep();

  void Describe(auto& fields) { fields.Operation("Footstep", &AnimationCharacter::Footstep); }
};

}  // namespace Orvane
