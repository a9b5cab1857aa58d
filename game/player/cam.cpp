#include "game/player/cam.h"

#include "platform/data/component_types.h"
#include "platform/motion/constraints.h"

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

void Cam::CamShake() {}
void Cam::CamBoost() {}
void Cam::CamBoostEnd() {}

}  // namespace Orvane
