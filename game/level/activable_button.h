#pragma once
// A floor switch: the character running over it presses it down once, it turns green and opens
// its gate.

#include "game/core/ov_behaviour.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

namespace engine {
class Collider;
}

namespace Orvane {

class ActivableDoor;

class ActivableButton : public OVBehaviour {
 public:
  static constexpr float PRESS_SECONDS = 0.2f;

  engine::Ref<ActivableDoor> door;

  bool activated() const { return _activated; }

  void Describe(auto& fields) { fields.Field("door", door); }

 protected:
  // The pressed part is the switch's first child; its own first child carries the mesh that
  // turns green.
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void Pressed();

  engine::Ref<engine::SceneObject> _pressButton;
  bool _activated = false;
};

}  // namespace Orvane
