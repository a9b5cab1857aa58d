#pragma once
// The hub of a level's end: its row of multiplier walls and the energy wave the character
// launches at them. Registers itself with the state machine when created.

#include "game/core/ov_behaviour.h"
#include "game/level/wall_end_manager.h"
#include "platform/data/asset.h"
#include "platform/data/template.h"
#include "platform/scene/ref.h"

namespace Orvane {

class EndManager : public OVBehaviour {
 public:
  const engine::Template* EnergyWave() const { return _energyWave.Get(); }
  WallEndManager* wallManager() const { return _wManager.Get(); }

  template <class Fields>
  void Describe(Fields& fields);

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Ref<WallEndManager> _wManager;
  engine::Asset<engine::Template> _energyWave;
};

}  // namespace Orvane
