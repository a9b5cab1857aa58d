#pragma once
// The screen over a level in play: the back button that leaves the level after an
// interstitial opportunity, the joystick, and the overlays the character switches on when it
// activates Space, Reality, Mind, Time and Power (there is none for Soul). Every level starts
// without them.

#include "game/menus/a_menu.h"
#include "game/player/ui_joystick.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"

namespace Orvane {

class MenuGame : public AMenu {
 public:
  engine::Ref<engine::Button> bBack;
  // The player steers from its onMove.
  engine::Ref<UiJoystick> uiJoystick;
  engine::Ref<engine::SceneObject> space;
  engine::Ref<engine::SceneObject> reality;
  engine::Ref<engine::SceneObject> spirit;
  engine::Ref<engine::SceneObject> time;
  engine::Ref<engine::SceneObject> power;

  void Display() override;

  void Describe(auto& fields) {
    fields.Field("bBack", bBack);
    fields.Field("uiJoystick", uiJoystick);
    fields.Field("space", space);
    fields.Field("reality", reality);
    fields.Field("spirit", spirit);
    fields.Field("time", time);
    fields.Field("power", power);
  }

 protected:
  void Awake() override;
};

}  // namespace Orvane
