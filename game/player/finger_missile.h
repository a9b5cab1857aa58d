#pragma once
// DiziZez's homing missile. It grows on the launch point, arms after 1.5 s, then flies along the
// world forward axis at 40 units per second until its trigger volume meets a destroyable
// obstacle, which it homes on for good. An obstacle it touches calls DestroyMissile.
//
// The missile's box collider (tagged "Projectile" with the missile's root) is what obstacles
// react to; its trigger volume sits on a child of another tag, so that meeting an obstacle only
// chooses a target.

#include "game/core/ov_behaviour.h"
#include "platform/data/asset.h"
#include "platform/data/template.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/trail_renderer.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

namespace Orvane {

class FingerMissile : public OVBehaviour {
 public:
  static constexpr float SPEED = 40.0f;           // units per second once armed
  static constexpr float ARM_DELAY = 1.5f;        // seconds from its first activation
  static constexpr float GROW_DURATION = 0.8f;    // seconds from 0.005 to 1.2
  static constexpr float GROWN_SCALE = 1.2f;

  // Armed and flying.
  bool StartPhysic = false;

  // Leaves the explosion where the missile is and destroys it; a second call does nothing, so an
  // obstacle's trigger and collision paths in the same frame leave one explosion.
  void DestroyMissile();
  // Destroys it without an explosion: a missile that never hit anything leaves no trace when its
  // character goes.
  void Remove();

  engine::SceneObject* target() const { return _target.Get(); }

  void Describe(auto& fields) {
    fields.Field("_trail", _trail);
    fields.Field("_Fx", _fx);
    fields.Operation("DestroyMissile", &FingerMissile::DestroyMissile);
  }

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void Arm();
  // Whether `other` belongs to an obstacle that a missile may destroy.
  static bool IsDestroyableObstacle(const engine::Collider& other);

  engine::Ref<engine::SceneObject> _target;
  engine::Ref<engine::TrailRenderer> _trail;
  engine::Asset<engine::Template> _fx;
  engine::Ref<engine::RigidBody> _rb;
  engine::Ref<engine::BoxCollider> _box;
  bool _destroyed = false;
};

}  // namespace Orvane
