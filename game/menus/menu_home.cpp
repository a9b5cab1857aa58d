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

namespace Orvane {
void MenuHome::Awake() {
  AMenu::Awake();
  if (engine::Button* button = bPlay.Get()) button->Clicked.Add(*this, [this] { Play(); });
  if (engine::Button* button = bSetting.Get()) button->Clicked.Add(*this, [this] { OpenSettings(); });
  if (engine::Button* button = bShop.Get()) button->Clicked.Add(*this, [this] { OpenShop(); });
  if (!ratePopup) {
    const Velmora::OVManager* root = Velmora::OVManager::instance();
    ratePopup = root ? root->ratePopup() : engine::Ref<Velmora::OVRatePopup>();
  }
  if (Velmora::OVRatePopup* popup = ratePopup.Get()) {
    popup->onComplete.Add(*this, [](bool ok) {
      if (!ok) return;
      if (DataManager* data = DATAMANAGER.Get()) data->AddCoins(RATE_REWARD);
    });
  }
}

void MenuHome::Display() {
  AMenu::Display();
  const DataManager* data = DATAMANAGER.Get();
  if (!data) return;
  if (engine::Text* text = tLevel.Get()) text->text = Translate("Level", Object()) + " " + std::to_string(data->GetLevel());
  // The prompt itself decides whether it really shows (done, or already shown once).
  if (data->GetLevel() >= RATE_FROM_LEVEL) {
    if (Velmora::OVRatePopup* popup = ratePopup.Get()) popup->Show(-1);
  }
}

void MenuHome::Play() {
  OfferInterstitial(*this, [] {
    Game* game = GAME.Get();
    if (!game) return;
    if (Player* player = PLAYER.Get()) player->ResetSpeed();
    game->Reset();
    game->SetState(Game::States::Playing);
  });
}

void MenuHome::OpenSettings() { engine::log::Info("[MenuHome] settings are not available", Object().Name()); }

void MenuHome::OpenShop() {
  ::Orvane::MenuShop* shop = MenuShop.Get();
  if (!shop || (shop->Object().ActiveInHierarchy() && shop->Enabled())) return;
  shop->Display();
}

}  // namespace Orvane
