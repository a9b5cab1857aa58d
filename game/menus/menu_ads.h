#pragma once
// How the menus ask for ads. Every button that leaves a level screen offers an interstitial
// and goes on in its callback; a doubled reward waits for a rewarded ad to report the reward
// as earned. Requests go to the services' ads manager, or to a stand-in the host put in the
// scene's services (the autoplay demo, tests). Without either nothing can be shown: the
// interstitial goes on at once and a rewarded ad reports no reward.
//
// Callbacks may come after an ad closed, so they hold weak references, never `this`.

#include <functional>

namespace engine {
class Component;
}

namespace Orvane {

class MenuAds {
 public:
  virtual ~MenuAds() = default;
  virtual void ShowInterstitial(std::function<void()> action) = 0;
  virtual void ShowRewarded(std::function<void(bool earned)> action) = 0;
  // A full-screen ad it showed is still covering the game; the player's steering holds.
  virtual bool IsFullScreenVisible() const { return false; }
};

void OfferInterstitial(const engine::Component& from, std::function<void()> action);
void OfferRewarded(const engine::Component& from, std::function<void(bool earned)> action);

}  // namespace Orvane
