#pragma once
// DiziZez starts flying with Mind and, 0.8 s into play, launches homing missiles from a point on
// its model: each rides there while it grows, arms after 1.5 s, and the next one comes
// `_delayFingerMissile` seconds after the arming. The launches go on after a loss and stop with
// a win, a reset or the character's end.
//
// Its missiles go with it: a reset, a swap or the character's end removes every missile it
// launched without an explosion, so that none flies into the next level's obstacles. Only a hit
// or a win leaves one.

#include <vector>

#include "game/player/character.h"
#include "platform/data/asset.h"
#include "platform/data/template.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"
#include "platform/time/routine.h"

namespace Orvane {

class FingerMissile;

class DiziZezCharacter : public Character {
 public:
  static constexpr float LAUNCH_DELAY = 0.8f;  // seconds from play start to the first missile

  void Reset() override;
  void InitCharacter() override;
  void Win() override;

  // The missiles it launched that still exist, oldest first.
  std::vector<FingerMissile*> Missiles() const;

  template <class Fields>
  void Describe(Fields& fields);

 protected:
  void OnTeardownNotQuitting() override;

 private:
  engine::Routine LaunchMissile();
  void StopLaunching();
  void RemoveMissiles();

  engine::RoutineId _launchRoutine;
  engine::Ref<engine::SceneObject> _posFingerMissile;
  engine::Asset<engine::Template> _fingerMissile;
  float _delayFingerMissile = 2.0f;  // seconds from a missile's arming to the next launch
  std::vector<engine::Ref<FingerMissile>> _missiles;
};

}  // namespace Orvane
