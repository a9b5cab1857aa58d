#pragma once
// The component at the root of every character template. It takes powers from doors, shows each
// new stone, applies the power to itself and to the in-game overlays, tells the level's
// obstacles which power was activated, and runs the outcomes: losing, winning at the finish and
// the end of the level (the energy wave, or straight to Win). A power lasts until the reset.

#include <vector>

#include <glm/vec3.hpp>

#include "game/core/ov_behaviour.h"
#include "game/core/power.h"
#include "platform/data/asset.h"
#include "platform/data/template.h"
#include "platform/motion/animator.h"
#include "platform/physics/collider.h"
#include "platform/scene/event.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

namespace Orvane {

class Game;
class Stone;

using PowerEvent = engine::Event<Power_e>;

class Character : public OVBehaviour {
 public:
  static constexpr float LOSE_DELAY = 1.0f;           // from the hit to the Lose state
  static constexpr float POWER_DELAY = 0.5f;          // from the door to the stone
  static constexpr float NORMAL_DELAY = 1.25f;        // from the door to running again
  static constexpr float FLY_COLLIDER_LIFT = 6.5f;    // local units the collider rises with Mind

  // Raised with each power after it is activated; the level's obstacles listen.
  PowerEvent onActivatePower;
  int additionalPowerWave = 0;

  // False from the moment the character loses or wins, until the next Reset.
  bool isAlive() const { return _isAlive; }
  void SetIsAlive(bool value) { _isAlive = value; }

  // Returns the character to its starting state; the player runs it right after creating it.
  virtual void Reset();
  // Called on every footstep of the walk animation.
  virtual void FxWalk() {}
  // Called when play starts; variants give themselves a starting power here.
  virtual void InitCharacter() {}
  // A door gives `power`: a halt, the pickup, the stone after 0.5 s, running again after 1.25 s.
  virtual void TakePower(Power_e power);
  // Once every non-Soul stone is held, every door left in the level becomes a Soul door.
  virtual void SetSoulDoor();
  // Applies `power` now: stone, flash, the power's own step, the event, the Soul-door rule.
  virtual void ActivatePower(Power_e power);
  virtual void SetNormal();
  virtual void Stop();
  virtual bool IsStoneActive(Power_e power) const;
  // The first stone of that power, held or not; null when there is none.
  engine::SceneObject* GetStoneActive(Power_e power) const;
  virtual void SetMove(bool move);
  virtual void PowerFx(Power_e power);
  virtual void ActivateSpacePower();
  virtual void ActivateTimePower();
  virtual void ActivateRealityPower();
  virtual void ActivateMindPower();
  virtual void ActivateSoulPower();
  virtual void ActivatePowerPower();
  // The snap: called by the snap animation at the moment of the snap.
  virtual void Clack();
  // Only the first outcome of a level counts: both do nothing once the character is not alive.
  virtual void Lose();
  virtual void Win();
  virtual void End();
  void AddPowerWave() { additionalPowerWave += 1; }

  const std::vector<engine::Ref<Stone>>& stones() const { return _stones; }
  engine::SceneObject* powerRing() const { return _power.Get(); }
  engine::CapsuleCollider* capsuleCollider() const { return _capsuleCollider.Get(); }

  template <class Fields>
  void Describe(Fields& fields);

 protected:
  void Awake() override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // The walking or the flying shape of the capsule.
  void SetCollider(bool flying);

  engine::Animator* animator() const { return _animator.Get(); }

 private:
  // A copy of the flash at `at`'s world placement, under `parent` (a root when null).
  engine::SceneObject* SpawnFlash(engine::SceneObject& at, engine::SceneObject* parent);
  // Switches the in-game menu's overlay of `power` on and plays it from its start.
  void ShowOverlay(Power_e power);
  // The current level's map object; null between levels.
  engine::SceneObject* MapObject() const;

  std::vector<engine::Ref<Stone>> _stones;  // one per power, Soul first
  engine::Ref<engine::SceneObject> stonePos;
  engine::Asset<engine::Template> stoneEffect;
  engine::Ref<engine::SceneObject> clackPos;
  engine::Ref<engine::SceneObject> _power;
  engine::Asset<engine::Template> _impactDeadFx;
  glm::vec3 _initPos{0.0f, 4.63f, 0.0f};
  bool _isAlive = true;
  engine::Ref<engine::Animator> _animator;
  engine::Ref<engine::Collider> _collider;
  engine::Ref<engine::CapsuleCollider> _capsuleCollider;
  glm::vec3 _baseCollPos{0.0f};
};

}  // namespace Orvane
