#pragma once
// An obstacle that reacts to the character's powers: slowed by Time, faded to a passable ghost by
// Reality, switched to its "space" animation by Space, shrunk away by the Soul snap, broken into
// its pre-broken copy by destroyers and missiles. Only an object tagged "Obstacle" kills.

#include "game/core/ov_behaviour.h"
#include "game/core/power.h"
#include "platform/data/asset.h"
#include "platform/data/template.h"
#include "platform/motion/animator.h"
#include "platform/scene/event.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

namespace engine {
class Collider;
struct Collision;
class Material;
}  // namespace engine

namespace Orvane {

class Character;

class PowerImpacted : public OVBehaviour {
 public:
  static constexpr float FADE_ALPHA = 0.25f;
  static constexpr float FADE_SECONDS = 0.5f;
  static constexpr float CLACK_SECONDS = 0.5f;
  static constexpr float CLACK_SCALE = 0.1f;
  // Units from the character within which a slamming trapdoor is heard.
  static constexpr float TRAPDOOR_HEARING = 60.0f;

  bool isGround = false;
  bool canBeDestroyed = true;
  bool isSawEndMap = false;
  bool isSaw = false;

  // Listens to the current character's power event until this obstacle is destroyed.
  void InitObstacle();
  void ActivateReality();
  // Shrinks to a tenth in 0.5 s, then is destroyed.
  void ActivateClack();
  // Called by the obstacle's own animation when a trapdoor slams.
  void TrapdoorImpact();
  static void ToFadeMode(engine::Material& material);

  engine::Animator* animator() const { return _animator.Get(); }

  template <class Fields>
  void Describe(Fields& fields);

 protected:
  void Awake() override;
  void OnTeardownNotQuitting() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(engine::Collision& collision) override;

 private:
  void OnPowerActivated(Power_e power);
  void DestroyObstacle();
  void StopListening();
  // Where effects and broken pieces go: the current map, or the scene's top level without one.
  engine::SceneObject* LevelRoot() const;

  engine::Asset<engine::Template> _fxDirt;
  engine::Ref<engine::SceneObject> _fxPos;
  engine::Ref<engine::SceneObject> _fracturedObj;
  engine::Asset<engine::Template> _impactDeadFx;
  engine::Ref<engine::Animator> _animator;
  // The character listened to, so that teardown unsubscribes from that one.
  engine::Ref<Character> _listenedTo;
  engine::ListenerId _listener;
};

}  // namespace Orvane
