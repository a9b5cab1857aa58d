#pragma once
// The one owner of the game's ads: menus ask it for an interstitial between levels and for a
// rewarded video when the player picks a bonus, and never talk to an ad SDK themselves. A
// build whose configuration has no mediation key for this platform shows no ads at all: it
// says so once, and every request completes at once as "no ad shown", so the game goes on.
//
//   if (auto ads = root->adsManager()) ads->ShowInterstitial([this] { GoHome(); });

#include <functional>
#include <string>

#include "services/core/base_manager.h"

namespace Orvane::Velmora {

class AdsManager : public BaseManager {
 public:
  // After the root and the managers it reports to, ahead of the game's components.
  static constexpr int kExecutionOrder = -10;

  // True when an interstitial is on its way; `action` then runs when it closes. Otherwise
  // `action` runs before this returns false. `delay` >= 0 covers the screen first and waits
  // that many seconds of game time; `force` ignores the spacing between interstitials.
  bool ShowInterstitial(std::function<void()> action = {}, float delay = -1, bool force = false);
  // True when a rewarded video is shown; `action` later learns whether the reward was earned.
  // With none loaded, `action(false)` runs before this returns false.
  bool ShowRewarded(std::function<void(bool)> action);
  // A full-screen ad covers the game; the player's controls hold their work meanwhile.
  bool IsInterstitialOrRewardedVisible() const { return _rewardedVisible || _interstitialVisible; }

  void Describe(auto&) {}

 protected:
  void Awake() override;

 private:
  // This platform's ad-unit keys from the configuration; empty disables the format.
  std::string GetInterstitialKey() const;
  std::string GetRewardedKey() const;
  std::string GetBannerKey() const;

  bool _rewardedVisible = false;
  bool _interstitialVisible = false;
};

}  // namespace Orvane::Velmora
