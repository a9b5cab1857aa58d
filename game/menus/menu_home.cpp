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
}

void MenuHome::Display() {
  AMenu::Display();
  engine::Text* text = tLevel.Get();
  const DataManager* data = DATAMANAGER.Get();
  if (!text || !data) return;
  text->text = Translate("Level", Object()) + " " + std::to_string(data->GetLevel());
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
