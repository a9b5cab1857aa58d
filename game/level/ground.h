#pragma once
// Marks a level's ground: the map takes the node of its first one, whose x scale is the track's
// width.

#include "game/core/ov_behaviour.h"

namespace Orvane {

class Ground : public OVBehaviour {
 public:
  void Describe(auto&) {}
};

}  // namespace Orvane
