#pragma once
// The menus' ads played on the engine's own local ad network, as a player meets them: a
// rewarded request loads an ad and shows it on the network's ad screen, and reports the reward
// only when the ad was watched to the end before its close button was pressed. Interstitials go
// on at once. A stand-in for the services' ads manager, which does not show rewarded ads yet.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "game/menus/menu_ads.h"
#include "platform/sdk/local_sdks.h"

namespace Orvane::testing {

class LocalNetworkAds : public MenuAds {
 public:
  static constexpr const char* kUnit = "test-rewarded";

  explicit LocalNetworkAds(engine::LocalSdks& sdks) : sdks_(sdks) {
    engine::LocalAdNetwork& network = sdks_.adNetwork;
    network.rewardedEvents.loaded.Add([this](const std::string&, const engine::AdInfo&) {
      if (pending_) sdks_.adNetwork.ShowRewarded(kUnit);
    });
    network.rewardedEvents.loadFailed.Add([this](const std::string&, const engine::AdError&) { Finish(); });
    network.rewardedEvents.displayed.Add([this](const std::string&, const engine::AdInfo&) { visible_ = true; });
    network.rewardedEvents.rewardReceived.Add([this](const std::string&, const engine::AdInfo&) { earned_ = true; });
    network.rewardedEvents.hidden.Add([this](const std::string&, const engine::AdInfo&) { Finish(); });
  }

  void ShowInterstitial(std::function<void()> action) override {
    if (action) action();
  }
  void ShowRewarded(std::function<void(bool)> action) override {
    pending_ = std::move(action);
    earned_ = false;
    sdks_.adNetwork.LoadRewarded(kUnit);
  }
  bool IsFullScreenVisible() const override { return visible_; }
  bool Waiting() const { return static_cast<bool>(pending_); }

 private:
  void Finish() {
    visible_ = false;
    auto action = std::move(pending_);
    pending_ = nullptr;
    if (action) action(earned_);
  }

  engine::LocalSdks& sdks_;
  std::function<void(bool)> pending_;
  bool earned_ = false;
  bool visible_ = false;
};

}  // namespace Orvane::testing
