// What the autoplayer does on the home screen before it presses play: it answers the rating
// prompt when it is up, and it looks into the character shop until a rewarded ad has unlocked a
// character, which it then plays on with.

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

// Attempts between two looks into the shop after an ad that did not pay out.
constexpr size_t kShopRetryAttempts = 2;
// Reference pixels of an entry's middle kept clear of the list's edges.
constexpr float kEdgeMargin = 20.0f;
// Frames to wait for a rewarded ad to load and show before taking the shop's answer.
constexpr int kAdAnswerFrames = 240;

// The shop's entries that a finger can reach now, in the list's visible part.
std::vector<ButtonShop*> ReachableEntries(engine::Engine& engine, const MenuShop& shop, bool locked) {
  std::vector<ButtonShop*> found;
  const engine::SceneObject* list = shop.Object().FindChild("List");
  if (!list) return found;
  const engine::UiRect visible = engine.Ui().ScreenRect(*list);
  for (const engine::Ref<engine::SceneObject>& entry : shop.CurrentButtons()) {
    const engine::SceneObject* object = entry.Get();
    ButtonShop* button = object ? object->GetComponent<ButtonShop>() : nullptr;
    if (!button || button->ShowsReward() != locked) continue;
    // A finger presses the middle of an entry: that much of it must show.
    const float middle = engine.Ui().ScreenRect(*object).Center().y;
    if (middle > visible.min.y + kEdgeMargin && middle < visible.max.y - kEdgeMargin) found.push_back(button);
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
    if (_attempts.size() < _shopAfterAttempts) return false;
    Lift();
    if (Ready()) Press(home->bShop.Get());
    return true;
  }
  Lift();
  if (!Ready()) return true;
  const std::vector<ButtonShop*> locked = ReachableEntries(_engine, *shop, true);
  if (_shopVisit == ShopVisit::Pending && !locked.empty()) {
    _shopVisit = ShopVisit::AskedForAd;
    _ads.ChoseRewarded();
    Press(locked[std::uniform_int_distribution<size_t>(0, locked.size() - 1)(_random)]->buyButton());
    _wait = kAdAnswerFrames;
    return true;
  }
  // No ad could be watched through: back out, and look in again a few attempts later.
  _shopVisit = locked.empty() ? ShopVisit::Done : ShopVisit::Pending;
  _shopAfterAttempts = _attempts.size() + kShopRetryAttempts;
  Press(shop->backButton());
  return true;
}

}  // namespace Orvane
