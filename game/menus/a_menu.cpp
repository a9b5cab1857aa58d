#include "game/menus/a_menu.h"

#include "platform/scene/scene_object.h"

namespace Orvane {

void AMenu::Display() { Object().SetActive(true); }

void AMenu::Hide() { Object().SetActive(false); }

}  // namespace Orvane
