#pragma once
// The home screen: the level number, the play button that starts the level after an
// interstitial opportunity, the settings window and the character shop. From level 6 on it asks
// the services' rating prompt to show itself, and pays 300 coins when the prompt completes.

#include "game/menus/a_menu.h"
#include "game/menus/menu_shop.h"
#include "services/ui/ov_rate_popup.h"
#include "game/menus/quit_question.h"
#include "platform/scene/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace Orvane {

class MenuHome : public AMenu {
 public:
  engine::Ref<engine::Button> bPlay;
  engine::Ref<engine::Button> bSetting;
  engine::Ref<engine::Button> bShop;
  // Shown over this menu; opening it again while it is up does nothing.
  engine::Ref<::Orvane::MenuShop> MenuShop;
  engine::Ref<engine::Text> tLevel;
  // The services root's prompt unless the scene names one: the root outlives the game scene,
  // whose data cannot point into it.
  engine::Ref<Velmora::OVRatePopup> ratePopup;

  static constexpr int RATE_FROM_LEVEL = 6;
  static constexpr int RATE_REWARD = 300;
  // Asked when the back button is pressed here: the home screen is the last one before leaving.
  // Its shade covers the coin counter too, so it stands after the counter in the canvas rather
  // than inside this menu, and goes when this menu goes.
  engine::Ref<QuitQuestion> quitQuestion;

  // Shows "Level 12" in the current language.
  void Display() override;

  void Describe(auto& fields) {
    fields.Field("bPlay", bPlay);
    fields.Field("bSetting", bSetting);
    fields.Field("bShop", bShop);
    fields.Field("MenuShop", MenuShop);
    fields.Field("tLevel", tLevel);
    fields.Field("ratePopup", ratePopup);
    fields.Field("quitQuestion", quitQuestion);
  }

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  void Play();
  void ShowLevel();
  void OpenSettings();
  void OpenShop();
  void AskToQuit();
};

}  // namespace Orvane
