#pragma once
// The screen of a lost level: retry the same level, or, from the second loss in a row on,
// skip it. Both go home after an interstitial opportunity.

#include "game/menus/a_menu.h"
#include "platform/scene/ref.h"
#include "platform/ui/button.h"

namespace Orvane {

class MenuLose : public AMenu {
 public:
  engine::Ref<engine::Button> bRetry;
  engine::Ref<engine::Button> bNext;

  // The state machine counts the loss before it shows this menu.
  void Display() override;

  void Describe(auto& fields) {
    fields.Field("bRetry", bRetry);
    fields.Field("bNext", bNext);
  }

 protected:
  void Awake() override;

 private:
  void Retry();
  void Skip();
};

}  // namespace Orvane
