#include "game/menus/menu_ads.h"

#include <utility>

#include "platform/scene/component.h"
#include "platform/scene/scene.h"
#include "services/core/ov_manager.h"
#include "services/monetisation/ads_manager.h"

namespace Orvane {
namespace {

MenuAds* StandIn(const engine::Component& from) { return from.GetScene().Services().Find<MenuAds>(); }

Velmora::AdsManager* Ads() {
  Velmora::OVManager* root = Velmora::OVManager::instance();
  return root ? root->adsManager().Get() : nullptr;
}

}  // namespace

void OfferInterstitial(const engine::Component& from, std::function<void()> action) {
  if (MenuAds* ads = StandIn(from)) return ads->ShowInterstitial(std::move(action));
  if (Velmora::AdsManager* ads = Ads()) {
    ads->ShowInterstitial(std::move(action), -1, false);
    return;
  }
  // Calling an empty std::function would throw, hence the test.
  if (action) action();
}

void OfferRewarded(const engine::Component& from, std::function<void(bool earned)> action) {
  if (MenuAds* ads = StandIn(from)) return ads->ShowRewarded(std::move(action));
  if (Velmora::AdsManager* ads = Ads()) {
    ads->ShowRewarded(std::move(action));
    return;
  }
  if (action) action(false);
}

}  // namespace Orvane
