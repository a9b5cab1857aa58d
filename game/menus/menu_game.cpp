/*
 * Hooks the back button once, in Awake, and switches the five overlays off on each Display.
 */
#include "game/menus/menu_game.h"

#include "game/core/game.h"
#include "game/menus/menu_ads.h"

namespace Orvane {

void MenuGame::Awake() {
  AMenu::Awake();
  AnswerBackWith(bBack);
  engine::Button* back = bBack.Get();
  if (!back) return;
  back->Clicked.Add(*this, [this] {
    // The inner callback captures nothing and looks the game up when it runs, so it does not
    // depend on this menu.
    OfferInterstitial(*this, [] {
      if (Game* game = GAME.Get()) game->SetState(Game::States::Home);
    });
  });
}

void MenuGame::Display() {
  AMenu::Display();
  for (const engine::Ref<engine::SceneObject>& overlay : {space, reality, spirit, time, power}) {
    if (engine::SceneObject* object = overlay.Get()) object->SetActive(false);
  }
}

}  // namespace Orvane
