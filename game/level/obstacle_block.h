#pragma once
// A block of obstacles as level building uses it: whether it may be mirrored, its length along Z
// and the powers it needs or forbids. The running game calls none of this.

#include "game/core/ov_behaviour.h"
#include "game/core/power.h"

namespace Orvane {

class ObstacleBlock : public OVBehaviour {
 public:
  FlagPowerStone NecessaryStones = FlagPowerStone::None;
  FlagPowerStone ForbiddenStones = FlagPowerStone::None;

  // World units along Z, as the last CalculateLenght measured it.
  float Lenght() const { return _lenght; }

  // A mirrorable block keeps its scale or, at even odds, mirrors it left to right.
  void Init();
  // The Z extent of the block's active renderers; minZ receives their smallest Z.
  void CalculateLenght(float& minZ);
  // Shifts the children along world Z so that the geometry starts at Z = 0.
  void SetUp();

  void Describe(auto& fields) {
    fields.Field("_canBeMirrored", _canBeMirrored);
    fields.Field("_lenght", _lenght);
    fields.Field("NecessaryStones", NecessaryStones);
    fields.Field("ForbiddenStones", ForbiddenStones);
    fields.Operation("Init", &ObstacleBlock::Init);
    fields.Operation("SetUp", &ObstacleBlock::SetUp);
  }

 private:
  bool _canBeMirrored = false;
  float _lenght = 0.0f;
};

}  // namespace Orvane
