/*
 * Starts one scale tween per leaf, all in the same call; a leaf whose reference reads as missing
 * is skipped.
 */
#include "game/level/activable_door.h"

#include "platform/motion/tween_system.h"
#include "platform/scene/scene.h"

namespace Orvane {

void ActivableDoor::Open() {
  engine::TweenSystem& tweens = engine::TweensOf(GetScene());
  for (const engine::Ref<engine::SceneObject>& leaf : Doors) {
    if (engine::SceneObject* object = leaf.Get()) tweens.ScaleLocal(object->Transform(), {0.13f, 1.0f, 1.0f}, OPEN_SECONDS);
  }
}

}  // namespace Orvane
