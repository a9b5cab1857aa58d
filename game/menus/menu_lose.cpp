/*
 * Ends a lost level by returning to the Home state through either button. Retry changes nothing
 * else, while Skip also clears the loss count and the last map and advances the saved level.
 */
#include "game/menus/menu_lose.h"

#include "game/core/data_manager.h"
#include "game/core/game.h"
#include "game/core/resources_manager.h"
#include "game/menus/menu_ads.h"
#include "platform/scene/scene_object.h"

namespace Orvane {

void MenuLose::Awake() {
  AMenu::Awake();
  AnswerBackWith(bRetry);
  if (engine::Button* button = bRetry.Get()) button->Clicked.Add(*this, [this] { Retry(); });
  if (engine::Button* button = bNext.Get()) button->Clicked.Add(*this, [this] { Skip(); });
}

void MenuLose::Display() {
  AMenu::Display();
  engine::Button* skip = bNext.Get();
  if (!skip) return;
  const Game* game = GAME.Get();
  // One loss hides the button, two show it; without a game it is hidden too.
  skip->Object().SetActive(game && game->multiLose > 1);
}

void MenuLose::Retry() {
  // The saved level is unchanged, so the same level and map come back.
  OfferInterstitial(*this, [] {
    if (Game* game = GAME.Get()) game->SetState(Game::States::Home);
  });
}

void MenuLose::Skip() {
  OfferInterstitial(*this, [] {
    Game* game = GAME.Get();
    if (!game) return;
    game->multiLose = 0;
    // Logged before NextLevel, while the skipped level is still the current one.
    game->LogLevelOutcome("skipped");
    if (ResourcesManager* resources = RESOURCESMANAGER.Get()) resources->SetMapLast(nullptr);
    if (DataManager* data = DATAMANAGER.Get()) data->NextLevel();
    game->SetState(Game::States::Home);
  });
}

}  // namespace Orvane
