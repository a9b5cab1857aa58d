#pragma once
// The energy wave launched at the end of a won level: it flies forward carrying a column of wave
// effects, one per wave the held stones give, and each end wall it meets breaks and spends the
// front wave. The last wave spent sets the win multiplier and the Win state.

#include <vector>

#include "game/core/ov_behaviour.h"
#include "game/level/struct_wave.h"
#include "platform/data/asset.h"
#include "platform/data/template.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"
#include "platform/time/routine.h"

namespace engine {
class Collider;
}

namespace Orvane {

class Stone;

class EnergyWave : public OVBehaviour {
 public:
  static constexpr float kSlotSpacing = 2.5f;

  int nbWallDestroyed = 0;
  std::vector<StructWave> waves;

  // One run per active stone (its power level + 1 waves in its colour), then `additionalWaves`
  // single waves; starts launching them.
  void SetWave(const std::vector<engine::Ref<Stone>>& stones, int additionalWaves);

  const std::vector<engine::Ref<engine::SceneObject>>& cuurentWaves() const { return _listCurrentWave; }
  int nbWall() const { return _nbWall; }

  template <class Fields>
  void Describe(Fields& fields);

 protected:
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Routine SpawnWave(std::vector<StructWave> launched);
  engine::Routine ReplaceWave();

  int _nbWall = 0;
  engine::Asset<engine::Template> _fxDeath;
  engine::Asset<engine::Template> _wave;
  engine::Ref<engine::SceneObject> _posWave;
  float _speed = 50.0f;
  std::vector<engine::Ref<engine::SceneObject>> _listCurrentWave;
};

}  // namespace Orvane
