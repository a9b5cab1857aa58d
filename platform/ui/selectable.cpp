/*
 * Works out on each call whether a control may be used and how it should look, from its own flag,
 * the live canvas groups on its object and ancestors, and the held press count.
 */
#include "platform/ui/selectable.h"

#include "platform/scene/scene_object.h"
#include "platform/ui/canvas_group.h"

namespace engine {

bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  for (const SceneObject* object = &Object(); object; object = object->Parent()) {
    for (const CanvasGroup* group : object->GetComponents<CanvasGroup>()) {
      if (group->IsActiveAndEnabled() && !group->interactable) return false;
    }
  }
  return true;
}

VisualState Selectable::State() const {
  // Disabled wins over Pressed, even while a pointer is held.
  if (!IsInteractable()) return VisualState::Disabled;
  return pressCount_ > 0 ? VisualState::Pressed : VisualState::Normal;
}

}  // namespace engine
