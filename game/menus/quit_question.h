#pragma once
// The small confirmation over the home screen that the back button opens: leave the game, or
// stay. The back button pressed again while it is up means stay. Closing the window does not
// ask; it quits at once.

#include "game/menus/a_menu.h"
#include "platform/scene/ref.h"
#include "platform/ui/button.h"

namespace Orvane {

class QuitQuestion : public AMenu {
 public:
  engine::Ref<engine::Button> bQuit;
  engine::Ref<engine::Button> bStay;

  void Describe(auto& fields) {
    fields.Field("bQuit", bQuit);
    fields.Field("bStay", bStay);
  }

 protected:
  void Awake() override;

 private:
  void Quit();
};

}  // namespace Orvane
