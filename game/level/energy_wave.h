#pragma once
// The energy wave launched at the end of a won level: it flies forward carrying a column of wave
// effects, one per wave the held stones give, and each end wall it meets breaks and spends the
// front wave. The last wave spent sets the win multiplier and the Win state.
//
// Two outcomes the row's layout does not rule out are settled here:
//  - walls met faster than the column is launched (one effect per frame): the wall still breaks
//    and counts; the effect it spent is simply never shown. _nbWall holds every wave of the
//    launch from its first step, so such a run cannot end the level while waves are still owed;
//  - more waves than walls: once the wave is kRowEndMargin past the farthest wall of the row the
//    level is won all the same, with the walls broken as the multiplier.

#include <vector>

#include <glm/vec4.hpp>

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
  // Units along the wave's forward past the farthest wall's centre where the row ends.
  static constexpr float kRowEndMargin = 5.0f;
  // The colour of the waves that no stone gives: (255, 80, 60).
  static constexpr glm::vec4 kAdditionalWaveColor{1.0f, 0.3137255f, 0.23529412f, 1.0f};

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
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Routine SpawnWave(std::vector<StructWave> launched);
  engine::Routine ReplaceWave();
  // The burst, the multiplier, the Win state; the wave goes off. Once.
  void EndRow();

  int _nbWall = 0;
  engine::Asset<engine::Template> _fxDeath;
  engine::Asset<engine::Template> _wave;
  engine::Ref<engine::SceneObject> _posWave;
  float _speed = 50.0f;  // units per second
  std::vector<engine::Ref<engine::SceneObject>> _listCurrentWave;
  int _spentUnseen = 0;  // waves spent before their effect was launched
  bool _launched = false;
  bool _ended = false;
  float _rowEnd = 0.0f;  // along the forward; set at the first activation
};

}  // namespace Orvane
