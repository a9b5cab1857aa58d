/*
 * Launches missiles in a loop that runs as a routine beside the base character's behaviour. Play
 * start schedules the loop; it creates a missile, holds it on the launch point until the missile
 * arms itself, then counts the delay to the next. The list of references ties loop and character
 * together: winning explodes what it holds, while a reset or teardown removes it silently.
 */
#include "game/player/dizi_zez_character.h"

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "game/player/finger_missile.h"
#include "platform/data/component_types.h"
#include "platform/data/instantiate.h"
#include "platform/time/clock.h"
#include "platform/time/routine_scheduler.h"

namespace Orvane {

template <class Fields>
void DiziZezCharacter::Describe(Fields& fields) {
  Character::Describe(fields);
  fields.Field("_posFingerMissile", _posFingerMissile);
  fields.Field("_fingerMissile", _fingerMissile);
  fields.Field("_delayFingerMissile", _delayFingerMissile);
}

template void DiziZezCharacter::Describe(engine::FieldReader&);
template void DiziZezCharacter::Describe(engine::FieldWriter&);
template void DiziZezCharacter::Describe(engine::OperationCaller&);

void DiziZezCharacter::Reset() {
  // The loop stops before the list is emptied, so it cannot resume and add a missile after the
  // clean-up.
  StopLaunching();
  RemoveMissiles();
  Character::Reset();
}

void DiziZezCharacter::InitCharacter() {
  ActivatePower(Power_e::Mind);
  InvokeCallback(LAUNCH_DELAY, [this] { _launchRoutine = engine::StartRoutine(*this, LaunchMissile()); });
}

void DiziZezCharacter::Win() {
  Character::Win();
  StopLaunching();
  for (FingerMissile* missile : Missiles()) missile->DestroyMissile();
  _missiles.clear();
}

std::vector<FingerMissile*> DiziZezCharacter::Missiles() const {
  std::vector<FingerMissile*> live;
  for (const engine::Ref<FingerMissile>& entry : _missiles) {
    FingerMissile* missile = entry.Get();
    // A destroyed object can still resolve until the frame ends, so one already on its way out is
    // left out here.
    if (missile && !missile->Object().IsBeingDestroyed()) live.push_back(missile);
  }
  return live;
}

void DiziZezCharacter::OnTeardownNotQuitting() {
  RemoveMissiles();
  Character::OnTeardownNotQuitting();
}

// One loop stands for the routine that starts itself again after each missile: a missile, its
// ride on the launch point until it arms, `_delayFingerMissile` seconds of flight, the next.
engine::Routine DiziZezCharacter::LaunchMissile() {
  const engine::Clock& clock = engine::ClockOf(GetScene());
  for (;;) {
    const engine::Template* source = _fingerMissile.Get();
    const engine::SceneObject* launchPoint = _posFingerMissile.Get();
    if (!source || !launchPoint) co_return;
    engine::SceneObject& copy = engine::Instantiate(
        GetScene(), *source, nullptr,
        engine::Placement{launchPoint->Transform().Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)});
    engine::Ref<FingerMissile> fg = copy.GetComponent<FingerMissile>();
    // Dead references are dropped at each launch, which keeps the list from growing over a long
    // level.
    std::erase_if(_missiles, [](const engine::Ref<FingerMissile>& entry) { return !entry; });
    _missiles.push_back(fg);
    float time = 0.0f;
    // Kept after the missile is gone: one destroyed in flight still counts down to the next.
    bool armed = false;
    while (time < _delayFingerMissile) {
      if (const FingerMissile* missile = fg.Get()) armed = missile->StartPhysic;
      if (armed) {
        // Only armed time counts: with 1.5 s to arm and a 2 s delay, launches come about 3.5 s
        // apart.
        time += clock.DeltaTime();
      } else if (FingerMissile* missile = fg.Get(); missile && (launchPoint = _posFingerMissile.Get())) {
        missile->Transform().SetPositionAndRotation(launchPoint->Transform().Position(),
                                                    launchPoint->Transform().Rotation());
      }
      co_await engine::WaitForNextFrame{};
    }
  }
}

void DiziZezCharacter::StopLaunching() {
  if (_launchRoutine) engine::StopRoutine(*this, _launchRoutine);
  _launchRoutine = {};
}

void DiziZezCharacter::RemoveMissiles() {
  for (FingerMissile* missile : Missiles()) missile->Remove();
  _missiles.clear();
}

}  // namespace Orvane
