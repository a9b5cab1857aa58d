#pragma once
// The row of multiplier walls at a level's end: numbers and colours them along its gradient.

#include <vector>

#include "game/core/ov_behaviour.h"
#include "game/level/gradient.h"
#include "platform/scene/ref.h"

namespace Orvane {

class Wall_End;

class WallEndManager : public OVBehaviour {
 public:
  // Finds the active walls below this object (hierarchy order) and gives the wall of ID i of N
  // the gradient's colour at i / N. A wall whose ID lies outside 1..N keeps its template look.
  void InitWall();

  const std::vector<engine::Ref<Wall_End>>& walls() const { return _walls; }
  const Gradient& gradient() const { return _gradient; }

  template <class Fields>
  void Describe(Fields& fields);

 private:
  std::vector<engine::Ref<Wall_End>> _walls;
  Gradient _gradient;
};

}  // namespace Orvane
