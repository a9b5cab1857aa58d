#include "game/player/cam.h"

#include "platform/data/component_types.h"
#include "platform/motion/constraints.h"
#include "platform/motion/tween_system.h"
#include "platform/scene/scene_object.h"

namespace Orvane {

template <class Fields>
void Cam::Describe(Fields& fields) {
  fields.Field("ovCamera", ovCamera);
  fields.Field("fxSpeed", fxSpeed);
  fields.Operation("CamShake", &Cam::CamShake);
  fields.Operation("CamBoost", &Cam::CamBoost);
  fields.Operation("CamBoostEnd", &Cam::CamBoostEnd);
}

template void Cam::Describe(engine::FieldReader&);
template void Cam::Describe(engine::FieldWriter&);
template void Cam::Describe(engine::OperationCaller&);

void Cam::Awake() {
  OVBehaviour::Awake();
  SetCam(this);
  if (engine::Camera* camera = ovCamera.Get()) _camPosBase = camera->Object().Transform().LocalPosition();
}

void Cam::Follow(engine::SceneObject& target) {
  if (auto* constraint = Object().GetComponent<engine::PositionConstraint>()) {
    constraint->SetSource(0, engine::ConstraintSource{&target, 1.0f});
  }
}

void Cam::CamShake() {
  engine::Camera* camera = ovCamera.Get();
  if (!camera) return;
  engine::ShakeSettings shake;
  shake.duration = 0.2f;
  shake.strength = glm::vec3(0.25f);
  // Ten changes of direction within the shake; the engine counts them per second.
  shake.vibrato = 10.0f / shake.duration;
  shake.randomness = 3.0f;
  shake.fadeOut = true;
  shake.snapping = false;
  // A shake settles about where it finds the camera; one started mid-shake would take the shaken
  // point as its rest, and a run of them (a row of broken walls) walks the camera away. The
  // running one is finished first, which puts the camera back on its rest.
  _shake.Complete();
  _shake = engine::TweensOf(GetScene()).ShakePosition(camera->Transform(), shake);
}

void Cam::CamBoost() {
  if (engine::Camera* camera = ovCamera.Get()) {
    engine::Node& node = camera->Transform();
    // From wherever the camera is: a boost during a boost pulls it further back.
    engine::TweensOf(GetScene()).MoveLocal(node, node.LocalPosition() + glm::vec3(0.0f, 0.0f, -2.0f), 0.25f);
  }
  if (engine::SceneObject* lines = fxSpeed.Get()) lines->SetActive(true);
}

void Cam::CamBoostEnd() {
  if (engine::Camera* camera = ovCamera.Get()) engine::TweensOf(GetScene()).MoveLocal(camera->Transform(), _camPosBase, 0.75f);
  if (engine::SceneObject* lines = fxSpeed.Get()) lines->SetActive(false);
}

}  // namespace Orvane
