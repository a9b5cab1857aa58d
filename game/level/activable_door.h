#pragma once
// A gate across the track whose leaves fold aside when its floor switch is pressed.

#include <vector>

#include "game/core/ov_behaviour.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

namespace Orvane {

class ActivableDoor : public OVBehaviour {
 public:
  static constexpr float OPEN_SECONDS = 1.0f;

  // The leaves; all of them fold at once.
  std::vector<engine::Ref<engine::SceneObject>> Doors;

  // Each leaf's scale goes to (0.13, 1, 1) over a second, on the tweens' default curve.
  void Open();

  void Describe(auto& fields) {
    fields.Field("Doors", Doors);
    fields.Operation("Open", &ActivableDoor::Open);
  }
};

}  // namespace Orvane
