#pragma once
// A plain deadly obstacle: the character that collides with it loses. No power changes it.

#include "game/core/ov_behaviour.h"

namespace engine {
struct Collision;
}

namespace Orvane {

class ObstacleSimple : public OVBehaviour {
 public:
  void Describe(auto&) {}

 protected:
  void OnCollisionEnter(engine::Collision& collision) override;
};

}  // namespace Orvane
