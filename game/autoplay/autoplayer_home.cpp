// What the autoplayer does on the home screen before it presses play: it answers the rating
// prompt when it is up, and on one visit to the character shop it tries to unlock a character by
// a rewarded ad, taking an owned one instead when no ad pays out.

#include <random>
#include <vector>

#include "game/autoplay/autoplayer.h"
#include "game/core/game.h"
#include "game/menus/button_shop.h"
#include "game/menus/menu_home.h"
#include "game/menus/menu_shop.h"
#include "platform/app/engine.h"
#include "platform/ui/button.h"
#include "services/ui/ov_rate_popup.h"

namespace Orvane {
namespace {

// Attempts played before the shop visit: a player looks around once the game has hooked them.
constexpr size_t kShopAfterAttempts = 3;
// Frames to wait for a rewarded ad to load and show before taking the shop's answer.
constexpr int kAdAnswerFrames = 240;

// The shop's entries that a finger can reach now, inside the list's visible part.
std::vector<ButtonShop*> ReachableEntries(engine::Engine& engine, const MenuShop& shop, bool locked) {
  std::vector<ButtonShop*> found;
  const engine::SceneObject* list = shop.Object().FindChild("List");
  if (!list) return found;
  const engine::UiRect visible = engine.Ui().ScreenRect(*list);
  for (const engine::Ref<engine::SceneObject>& entry : shop.CurrentButtons()) {
    const engine::SceneObject* object = entry.Get();
    ButtonShop* button = object ? object->GetComponent<ButtonShop>() : nullptr;
    if (!button || button->ShowsReward() != locked) continue;
    const engine::UiRect rect = engine.Ui().ScreenRect(*object);
    if (rect.min.y >= visible.min.y && rect.max.y <= visible.max.y) found.push_back(button);
  }
  return found;
}

}  // namespace

bool Autoplayer::AnswerRatePrompt() {
  const Game* game = OVBehaviour::GAME.Get();
  const MenuHome* home = game ? game->menuHome.Get() : nullptr;
  Velmora::OVRatePopup* popup = home ? home->ratePopup.Get() : nullptr;
  if (!popup || !popup->Object().ActiveInHierarchy()) return false;
  Lift();
  if (!Ready()) return true;
  if (popup->FeedbackWindowShown()) {
    Press(popup->SubmitButton());
  } else if (popup->StarsWindowShown()) {
    // One to five stars or "not now", from the seed: over a long run every answer comes up.
    const int stars = static_cast<int>(popup->Stars().size());
    const int choice = std::uniform_int_distribution<int>(0, stars)(_random);
    Press(choice < stars ? popup->Stars()[static_cast<size_t>(choice)].button.Get() : popup->CloseButton());
  }
  return true;
}

bool Autoplayer::VisitShop() {
  const Game* game = OVBehaviour::GAME.Get();
  const MenuHome* home = game ? game->menuHome.Get() : nullptr;
  const MenuShop* shop = home ? home->MenuShop.Get() : nullptr;
  if (!shop || _shopVisit == ShopVisit::Done) return false;
  if (!shop->Object().ActiveInHierarchy()) {
    // Closed after the ad was asked for: it paid out and the character is in play.
    if (_shopVisit == ShopVisit::AskedForAd) {
      _shopVisit = ShopVisit::Done;
      return false;
    }
    if (_attempts.size() < kShopAfterAttempts) return false;
    Lift();
    if (Ready()) Press(home->bShop.Get());
    return true;
  }
  Lift();
  if (!Ready()) return true;
  if (_shopVisit == ShopVisit::Pending) {
    _shopVisit = ShopVisit::AskedForAd;
    const std::vector<ButtonShop*> locked = ReachableEntries(_engine, *shop, true);
    if (!locked.empty()) {
      const size_t pick = std::uniform_int_distribution<size_t>(0, locked.size() - 1)(_random);
      Press(locked[pick]->buyButton());
      _wait = kAdAnswerFrames;
      return true;
    }
  }
  // No ad paid out, or none was offered: an owned character other than the one in play.
  _shopVisit = ShopVisit::Done;
  for (ButtonShop* owned : ReachableEntries(_engine, *shop, false)) {
    if (owned->type() != game->currentCharacterType()) {
      Press(owned->buyButton());
      return true;
    }
  }
  Press(shop->backButton());
  return true;
}

}  // namespace Orvane
