#pragma once
// The camera rig: it follows its target through the position constraint on its object (source 0,
// set by the player), and moves its camera child for a short shake and a boost zoom.

#include <glm/vec3.hpp>

#include "game/core/ov_behaviour.h"
#include "platform/motion/tween.h"
#include "platform/render/camera.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

namespace Orvane {

class Cam : public OVBehaviour {
 public:
  static constexpr int kExecutionOrder = -1;

  engine::Ref<engine::Camera> ovCamera;
  engine::Ref<engine::SceneObject> fxSpeed;

  void CamShake();
  // Pulls the camera 2 units back over 0.25 s and shows the speed lines.
  void CamBoost();
  // Back to the base position over 0.75 s; the speed lines go.
  void CamBoostEnd();
  // The rig's constraint follows `target` (source 0, weight 1).
  void Follow(engine::SceneObject& target);

  const glm::vec3& camPosBase() const { return _camPosBase; }

  template <class Fields>
  void Describe(Fields& fields);

 protected:
  void Awake() override;

 private:
  glm::vec3 _camPosBase{0.0f};
  engine::Tween _shake;
};

}  // namespace Orvane
