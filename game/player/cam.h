#pragma once
// The camera rig: keeps its offset from the player's current character.

#include <glm/vec3.hpp>

#include "game/core/ov_behaviour.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

namespace Orvane {

class Cam : public OVBehaviour {
 public:
  static constexpr int kExecutionOrder = -1;

  engine::Ref<engine::SceneObject> target;

  // From the target to the rig: the framing set in the editor.
  glm::vec3 offset{0.0f, 9.0f, -14.0f};

  void Follow(engine::SceneObject& newTarget);

  void Describe(auto& fields) { fields.Field("offset", offset); }

 protected:
  void Awake() override;
  void LateUpdate() override;
};

}  // namespace Orvane
