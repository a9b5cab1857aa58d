#pragma once
// The row of multiplier walls at a level's end: numbers and colours them along its gradient.

#include <vector>

#include "game/core/ov_behaviour.h"
#include "platform/scene/ref.h"

namespace Orvane {

class Wall_End;

class WallEndManager : public OVBehaviour {
 public:
  void InitWall();

  const std::vector<engine::Ref<Wall_End>>& walls() const { return _walls; }

  template <class Fields>
  void Describe(Fields& fields);

 private:
  std::vector<engine::Ref<Wall_End>> _walls;
};

}  // namespace Orvane
