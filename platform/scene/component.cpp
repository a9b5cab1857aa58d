/*
 * Answers placement and scene queries through the owning object, so `object_`, null at first, must
 * be set before these calls.
 */
#include "platform/scene/component.h"

#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace engine {

Node& Component::Transform() const { return object_->Transform(); }

Scene& Component::GetScene() const { return object_->GetScene(); }

bool Component::IsActiveAndEnabled() const { return enabled_ && object_->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored before the scene is told, so it sees the new state.
  enabled_ = enabled;
  object_->GetScene().OnEnabledChanged(*this);
}

}  // namespace engine
