// What the autoplayer does on the home screen before it presses play: it answers the rating
// prompt when it is up, and now and then it looks into the character shop, scrolls the list by a
// drag to a locked character drawn from the seed, and unlocks it with a rewarded ad, playing on
// with it until the next look.

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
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

// Attempts between two looks into the shop after an ad that did not pay out, and after one that
// did: a new character is played for a while before the next is tried.
constexpr size_t kShopRetryAttempts = 2;
constexpr size_t kShopRevisitAttempts = 10;
// Reference pixels of an entry's middle kept clear of the list's edges.
constexpr float kEdgeMargin = 20.0f;
// Frames to wait for a rewarded ad to load and show before taking the shop's answer.
constexpr int kAdAnswerFrames = 240;
// A scroll is a drag over this share of the list's height, a step a frame.
constexpr float kScrollShare = 0.5f;
constexpr int kScrollFrames = 8;
// Drags in one look into the shop before the autoplayer gives up on reaching its choice.
constexpr int kScrollsPerVisit = 8;

// The entries shown now whose character is still locked, in catalogue order.
std::vector<ButtonShop*> LockedEntries(const MenuShop& shop) {
  std::vector<ButtonShop*> found;
  for (const engine::Ref<engine::SceneObject>& entry : shop.CurrentButtons()) {
    const engine::SceneObject* object = entry.Get();
    ButtonShop* button = object ? object->GetComponent<ButtonShop>() : nullptr;
    if (button && button->ShowsReward()) found.push_back(button);
  }
  return found;
}

// How far the entry's middle is outside the part of the list a finger can press, in screen
// pixels: positive below it, negative above it, zero when it can be pressed.
float DistanceOutOfReach(const engine::UiSystem& ui, const engine::UiRect& visible, const ButtonShop& entry) {
  const float middle = ui.ScreenRect(entry.Object()).Center().y;
  if (middle < visible.min.y + kEdgeMargin) return visible.min.y + kEdgeMargin - middle;
  if (middle > visible.max.y - kEdgeMargin) return visible.max.y - kEdgeMargin - middle;
  return 0.0f;
}

}  // namespace

bool Autoplayer::AnswerRatePrompt() {
  const Game* game = OVBehaviour::GAME.Get();
  const MenuHome* home = game ? game->menuHome.Get() : nullptr;
  Velmora::OVRatePopup* popup = home ? home->ratePopup.Get() : nullptr;
  if (!popup || !popup->Object().ActiveInHierarchy()) {
    // The prompt answered has gone: it paid its reward when the answer completed it.
    if (std::exchange(_ratePromptSeen, false) && Velmora::OVRatePopup::GetRatePopupDone()) {
      _earned += MenuHome::RATE_REWARD;
    }
    return false;
  }
  _ratePromptSeen = true;
  Lift();
  if (!Ready()) return true;
  if (popup->FeedbackWindowShown()) {
    Press(popup->SubmitButton());
  } else if (popup->StarsWindowShown()) {
    // One to five stars or "not now", from the seed: over a long run every answer comes up.
    const int stars = static_cast<int>(popup->Stars().size());
    const int choice = _random.Range(0, stars + 1);
    Press(choice < stars ? popup->Stars()[static_cast<size_t>(choice)].button.Get() : popup->CloseButton());
  }
  return true;
}

bool Autoplayer::VisitShop() {
  const Game* game = OVBehaviour::GAME.Get();
  const MenuHome* home = game ? game->menuHome.Get() : nullptr;
  const MenuShop* shop = home ? home->MenuShop.Get() : nullptr;
  if (!shop || _shopVisit == ShopVisit::Done || !_options.takesVideos) return false;
  if (!shop->Object().ActiveInHierarchy()) {
    _shopChoice.reset();
    _shopScrolls = 0;
    // Closed after the ad was asked for: it paid out and the character is in play.
    if (_shopVisit == ShopVisit::AskedForAd) {
      _shopVisit = ShopVisit::Pending;
      _shopAfterAttempts = _attempts.size() + kShopRevisitAttempts;
      return false;
    }
    if (_attempts.size() < _shopAfterAttempts) return false;
    Lift();
    if (Ready()) Press(home->bShop.Get());
    return true;
  }
  if (Swiping()) return true;
  Lift();
  if (!Ready()) return true;
  const std::vector<ButtonShop*> locked = LockedEntries(*shop);
  if (_shopVisit == ShopVisit::Pending && !locked.empty()) {
    if (!_shopChoice) _shopChoice = locked[_random.Pick(locked.size())]->type();
    const auto wanted = std::find_if(locked.begin(), locked.end(),
                                     [&](const ButtonShop* entry) { return entry->type() == *_shopChoice; });
    const engine::SceneObject* list = shop->Object().FindChild("List");
    if (wanted != locked.end() && list) {
      const engine::UiRect visible = _engine.Ui().ScreenRect(*list);
      const float away = DistanceOutOfReach(_engine.Ui(), visible, **wanted);
      if (away == 0.0f) {
        _shopVisit = ShopVisit::AskedForAd;
        _ads.ChoseRewarded();
        Press((*wanted)->buyButton());
        _wait = kAdAnswerFrames;
        return true;
      }
      // Out of reach: drag the list towards it, a little past its edge so that it lands inside.
      if (_shopScrolls < kScrollsPerVisit) {
        ++_shopScrolls;
        const float reach = std::min(std::abs(away) + kEdgeMargin, kScrollShare * visible.Size().y);
        const glm::vec2 from = visible.Center();
        Swipe(from, from + glm::vec2(0.0f, away > 0.0f ? reach : -reach), kScrollFrames);
        return true;
      }
    }
  }
  // No ad was watched through, or the choice stayed out of reach: back out, and look in again a
  // few attempts later.
  _shopVisit = locked.empty() ? ShopVisit::Done : ShopVisit::Pending;
  _shopAfterAttempts = _attempts.size() + kShopRetryAttempts;
  Press(shop->backButton());
  return true;
}

}  // namespace Orvane
