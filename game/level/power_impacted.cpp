#include "game/level/power_impacted.h"

#include "platform/data/component_types.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"

namespace Orvane {

template <class Fields>
void PowerImpacted::Describe(Fields& fields) {
  fields.Field("isGround", isGround);
  fields.Field("canBeDestroyed", canBeDestroyed);
  fields.Field("isSawEndMap", isSawEndMap);
  fields.Field("_fxDirt", _fxDirt);
  fields.Field("_fxPos", _fxPos);
  fields.Field("_fracturedObj", _fracturedObj);
  fields.Field("_impactDeadFx", _impactDeadFx);
  fields.Field("isSaw", isSaw);
  fields.Operation("InitObstacle", &PowerImpacted::InitObstacle);
  fields.Operation("TrapdoorImpact", &PowerImpacted::TrapdoorImpact);
}

template void PowerImpacted::Describe(engine::FieldReader&);
template void PowerImpacted::Describe(engine::FieldWriter&);
template void PowerImpacted::Describe(engine::OperationCaller&);

void PowerImpacted::Awake() {
  OVBehaviour::Awake();
  _animator = Object().GetComponent<engine::Animator>();
}

void PowerImpacted::InitObstacle() {}
void PowerImpacted::ActivateReality() {}
void PowerImpacted::ActivateClack() {}
void PowerImpacted::TrapdoorImpact() {}
void PowerImpacted::ToFadeMode(engine::Material&) {}
void PowerImpacted::OnTeardownNotQuitting() {}
void PowerImpacted::OnTriggerEnter(engine::Collider&) {}
void PowerImpacted::OnCollisionEnter(engine::Collision&) {}
void PowerImpacted::OnPowerActivated(Power_e) {}
void PowerImpacted::DestroyObstacle() {}

}  // namespace Orvane
