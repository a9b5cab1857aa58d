/*
 * Shows and hides a menu by switching its scene object on and off, which in turn starts and stops
 * its back button listening.
 */
#include "game/menus/a_menu.h"

#include "platform/input/input_system.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace Orvane {

void AMenu::Display() { Object().SetActive(true); }

void AMenu::Hide() { Object().SetActive(false); }

void AMenu::OnEnable() {
  OVBehaviour::OnEnable();
  // A menu without an action never registers, so it does not take the press.
  if (!_backAction) return;
  if (auto* input = GetScene().Services().Find<engine::InputSystem>()) _back.Listen(input->Back(), _backAction);
}

void AMenu::OnDisable() {
  _back.Stop();
  OVBehaviour::OnDisable();
}

}  // namespace Orvane
