#pragma once
// The game's state machine component. For now it only takes its place as the GAME singleton,
// ahead of the other game components; the states and their transitions build on it.

#include <cstdint>

#include "game/core/ov_behaviour.h"

namespace Orvane {

class Game : public OVBehaviour {
 public:
  static constexpr int kExecutionOrder = -2;

  enum class States : int32_t { None = 0, Home = 1, Playing = 2, Lose = 3, Win = 4 };

  void Describe(auto&) {}

 protected:
  void Awake() override;
};

}  // namespace Orvane
