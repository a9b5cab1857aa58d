#pragma once
// An ads manager on the engine's local ad network, with the ad screens a player meets: a root of
// its own (so that a test sets the configuration before the manager is created), the two images
// the manager shows and hides, and a finger for the screens' close button.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/data/instantiate.h"
#include "platform/data/template_loader.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "services/core/ov_bootstrapper.h"
#include "services/core/ov_config.h"
#include "services/core/ov_data_manager.h"
#include "services/core/ov_manager.h"
#include "services/monetisation/ads_manager.h"
#include "services/monetisation/monetisation_services.h"
#include "tests/support/test_world.h"

namespace Orvane::Velmora::testing {

template <class T>
T& Live(T* target) {
  if (!target) std::abort();
  return *target;
}

inline engine::SceneObject* InstantiateText(engine::testing::TestWorld& world, const char* name, const char* text) {
  engine::LoadErrors errors;
  const auto source = engine::ParseTemplate(world.GetResources(), name, text, errors);
  EXPECT_TRUE(errors.Empty()) << (errors.Empty() ? "" : errors.Lines().front());
  return source ? &engine::Instantiate(world.GetScene(), *source) : nullptr;
}

class AdsWorld : public ::testing::Test {
 protected:
  // The local network's timings (engine defaults): 0.5 s to initialise, 1 s per load.
  static constexpr double kReadySeconds = 2.0;
  // Seconds of the countdown spent by the time StartAds returns: it starts with the mediation.
  static constexpr double kCountedAtStart = kReadySeconds - 0.5;

  AdsWorld() {
    OVBootstrapper::RegisterTypes(world.GetResources());
    RegisterMonetisationServices();
    InstantiateText(world, "AdsRoot", R"({"name": "OVManager", "components": [
      {"type": "OVManager", "ovConfig": "OVConfigData"}, {"type": "OVDataManager"}]})");
    world.RunFrames(1);  // the root's first activation counts this launch
    // The pacing starts from the configuration's own defaults, not from the shipped tuning, so
    // that a retuned release changes no test; each test sets the pacing it relies on.
    const OVConfig defaults;
    config().InterstitialInterval = defaults.InterstitialInterval;
    config().rewardedResetDelay = defaults.rewardedResetDelay;
    config().useCustomFirstInterDelay = defaults.useCustomFirstInterDelay;
    config().firstInterstitialDelay = defaults.firstInterstitialDelay;
  }

  OVConfig& config() { return Live(Live(OVManager::instance()).ovConfig()); }
  OVDataManager& data() { return Live(Live(OVManager::instance()).dataManager().Get()); }
  engine::LocalAdNetwork& network() { return world.GetEngine().Sdks().adNetwork; }
  engine::UiAdPresenter& screens() { return world.GetEngine().AdScreens(); }

  AdsManager& CreateAds() {
    InstantiateText(world, "Ads", R"({"name": "Ads",
      "components": [{"type": "AdsManager", "iInterstitial": "#cover", "iBanner": "#strip"}],
      "children": [{"name": "Cover", "components": [{"type": "Image", "id": "cover"}]},
                   {"name": "Strip", "components": [{"type": "Image", "id": "strip"}]}]})");
    return ads();
  }
  // Created, the mediation initialised, and one ad of each format loaded.
  AdsManager& StartAds() {
    AdsManager& manager = CreateAds();
    world.RunSeconds(kReadySeconds);
    return manager;
  }
  AdsManager& ads() { return Live(Live(OVManager::instance()).adsManager().Get()); }

  bool CoverShown() { return Live(ads().iInterstitial.Get()).Object().ActiveSelf(); }
  bool StripShown() { return Live(ads().iBanner.Get()).Object().ActiveSelf(); }

  // The ad on screen is closed by its button, as a finger does, and the close is delivered.
  void CloseAd() {
    engine::Button* close = screens().CloseButton();
    ASSERT_NE(close, nullptr) << "no ad screen is up";
    world.Click(close->Object());
    world.RunFrames(2);
  }
  // An ad screen appears the frame after the request, and reports itself displayed the next.
  void LetAdAppear() { world.RunFrames(3); }

  int LinesContaining(engine::LogLevel level, const std::string& text) {
    int count = 0;
    for (const engine::LogLine& line : world.Logs().Lines()) {
      if (line.level == level && line.text.find(text) != std::string::npos) ++count;
    }
    return count;
  }

  engine::testing::TestWorld world;
};

}  // namespace Orvane::Velmora::testing
