/*
 * Connects the home screen's buttons in Awake and refreshes what it shows in Display. The level
 * label is rebuilt by ShowLevel, both on display and when the language changes. Play runs its work
 * in the interstitial's callback, while settings, shop and the quit question open directly.
 */
#include "game/menus/menu_home.h"

#include <string>

#include "game/core/data_manager.h"
#include "game/core/game.h"
#include "game/menus/menu_ads.h"
#include "game/menus/translate.h"
#include "game/player/player.h"
#include "platform/scene/log.h"
#include "platform/scene/scene_object.h"
#include "services/core/ov_manager.h"
#include "services/ui/i18n_manager.h"
#include "services/ui/setting_manager.h"

namespace Orvane {
void MenuHome::Awake() {
  AMenu::Awake();
  AnswerBack([this] { AskToQuit(); });
  if (engine::Button* button = bPlay.Get()) button->Clicked.Add(*this, [this] { Play(); });
  if (engine::Button* button = bSetting.Get()) button->Clicked.Add(*this, [this] { OpenSettings(); });
  if (engine::Button* button = bShop.Get()) button->Clicked.Add(*this, [this] { OpenShop(); });
  Velmora::OVManager* root = Velmora::OVManager::instance();
  // A prompt named by the scene wins over the services root's. With neither, the reference stays
  // empty and the later uses skip it.
  if (!ratePopup) {
    ratePopup = root ? root->ratePopup() : engine::Ref<Velmora::OVRatePopup>();
  }
  if (Velmora::OVRatePopup* popup = ratePopup.Get()) {
    popup->onComplete.Add(*this, [](bool ok) {
      if (!ok) return;
      if (DataManager* data = DATAMANAGER.Get()) data->AddCoins(RATE_REWARD);
    });
  }
  // A language chosen in the settings window, over this screen, shows at once.
  if (Velmora::I18nManager* i18n = root ? root->i18nManager().Get() : nullptr) i18n->onChange.Add(*this, [this] { ShowLevel(); });
}

void MenuHome::Display() {
  AMenu::Display();
  ShowLevel();
  // The prompt itself decides whether it really shows (done, or already shown once).
  const DataManager* data = DATAMANAGER.Get();
  // Level 5 asks for nothing; level 6 and above ask again on each display.
  if (data && data->GetLevel() >= RATE_FROM_LEVEL) {
    if (Velmora::OVRatePopup* popup = ratePopup.Get()) popup->Show(-1);
  }
}

void MenuHome::ShowLevel() {
  engine::Text* text = tLevel.Get();
  const DataManager* data = DATAMANAGER.Get();
  if (!text || !data) return;
  text->text = Translate("Level", Object()) + " " + std::to_string(data->GetLevel());
}

void MenuHome::Play() {
  OfferInterstitial(*this, [] {
    Game* game = GAME.Get();
    if (!game) return;
    // A missing player skips only the speed reset, while a missing game cancels the start. Both
    // resets run before the state changes to Playing.
    if (Player* player = PLAYER.Get()) player->ResetSpeed();
    game->Reset();
    game->SetState(Game::States::Playing);
  });
}

void MenuHome::OpenSettings() {
  Velmora::OVManager* root = Velmora::OVManager::instance();
  if (Velmora::SettingManager* settings = root ? root->settingManager().Get() : nullptr) settings->Show();
}

void MenuHome::OpenShop() {
  ::Orvane::MenuShop* shop = MenuShop.Get();
  // The shop counts as open only when it is both active and enabled. Displaying it twice without
  // hiding it would append a second set of entries to its list.
  if (!shop || (shop->Object().ActiveInHierarchy() && shop->Enabled())) return;
  shop->Display();
}

void MenuHome::OnDisable() {
  // ActiveSelf still reports a question whose parents are already inactive, so that one is hidden
  // too and does not reappear with them.
  if (QuitQuestion* question = quitQuestion.Get(); question && question->Object().ActiveSelf()) question->Hide();
  AMenu::OnDisable();
}

void MenuHome::AskToQuit() {
  if (QuitQuestion* question = quitQuestion.Get()) {
    question->Display();
  } else {
    engine::log::Warning("[MenuHome] no quit question to ask: the back button does nothing here", Object().Name());
  }
}

}  // namespace Orvane
