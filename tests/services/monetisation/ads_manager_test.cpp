// The ads manager's start-up, a build without ads (it says so once, and every request completes
// at once as "no ad shown"), and the manager in the shipped root with its sound manager.

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/data/instantiate.h"
#include "platform/ui/button.h"
#include "platform/data/template_loader.h"
#include "services/core/ov_bootstrapper.h"
#include "services/core/ov_manager.h"
#include "services/feedback/sound_manager.h"
#include "services/monetisation/ads_manager.h"
#include "services/monetisation/monetisation_services.h"
#include "services/services_startup.h"
#include "tests/support/test_world.h"

namespace Orvane::Velmora::testing {
namespace {

// Checks the ads manager on two setups. The fixture's small root starts with its ad-unit keys
// cleared; a test picks keys, creates the manager, and then looks at warnings, the network's
// settings or how requests end. The later tests start the shipped root instead, and one adds an
// audio device to follow the music through an ad. Keys and log settings have to be in place before
// the manager is created. This text is compared whole, so a change of wording in the manager must
// be made here too.
constexpr const char* kNotInit = "[Velmora][CONFIG][Ads] not init";

// Stops at once on a null pointer. The ASSERT macros can't serve here, because they return without
// a value and these helpers return references.
template <class T>
T& Live(T* target) {
  if (!target) std::abort();
  return *target;
}

// A template that fails to parse is recorded as a test failure and gives null. The emptiness check
// comes before front(), which is undefined on an empty list.
engine::SceneObject* InstantiateText(engine::testing::TestWorld& world, const char* name, const char* text) {
  engine::LoadErrors errors;
  const auto source = engine::ParseTemplate(world.GetResources(), name, text, errors);
  EXPECT_TRUE(errors.Empty()) << (errors.Empty() ? "" : errors.Lines().front());
  return source ? &engine::Instantiate(world.GetScene(), *source) : nullptr;
}

// A root of its own, so that a test can set the ad-unit keys before the ads manager is created.
class AdsManagerTest : public ::testing::Test {
 protected:
  AdsManagerTest() {
    // The types have to be registered before the template is parsed, because the template names
    // them.
    OVBootstrapper::RegisterTypes(world.GetResources());
    RegisterMonetisationServices();
    InstantiateText(world, "AdsRoot", R"({"name": "OVManager",
      "components": [{"type": "OVManager", "ovConfig": "OVConfigData"}]})");
    // The configuration comes from content and may hold keys of its own, so every test starts from
    // none.
    SetKeys({});
  }

  OVConfig& config() { return Live(Live(OVManager::instance()).ovConfig()); }

  // Takes pointers to members, so a table of cases can name configuration fields as data. All six
  // are cleared first, which keeps one case's keys out of the next.
  void SetKeys(const std::vector<std::string OVConfig::*>& set) {
    for (auto key : {&OVConfig::AndroidInterstitial, &OVConfig::AndroidRewarded, &OVConfig::AndroidBanner,
                     &OVConfig::IosInterstitial, &OVConfig::IosRewarded, &OVConfig::IosBanner}) {
      config().*key = "";
    }
    for (auto key : set) config().*key = "some-ad-unit";
  }

  // Clears the log first, so that warnings counted afterwards belong to this creation. The manager
  // is read back through the root, which also shows that it registered itself there.
  AdsManager& CreateAds() {
    world.Logs().Clear();
    InstantiateText(world, "Ads", R"({"name": "Ads", "components": [{"type": "AdsManager"}]})");
    return Live(Live(OVManager::instance()).adsManager().Get());
  }

  int NotInitWarnings() {
    int count = 0;
    for (const engine::LogLine& line : world.Logs().Lines()) {
      // Level and text must both match exactly; a similar line at another level is not counted.
      if (line.level == engine::LogLevel::Warning && line.text == kNotInit) ++count;
    }
    return count;
  }

  engine::testing::TestWorld world;
};

TEST_F(AdsManagerTest, WarnsOnceExactlyWhenThisPlatformHasNoMediationKey) {
  struct Case {
    const char* name;
    std::vector<std::string OVConfig::*> keys;
    int warnings;
  };
  const std::vector<Case> cases = {
      {"no key", {}, 1},
      // This build reads the Android keys: the iOS ones alone leave it without ads.
      {"iOS keys only", {&OVConfig::IosInterstitial, &OVConfig::IosRewarded, &OVConfig::IosBanner}, 1},
      {"interstitial key", {&OVConfig::AndroidInterstitial}, 0},
      {"rewarded key", {&OVConfig::AndroidRewarded}, 0},
      {"banner key", {&OVConfig::AndroidBanner}, 0},
  };
  for (const Case& c : cases) {
    SetKeys(c.keys);
    CreateAds();
    // Later frames run as well, so a warning repeated on each update would raise the count above
    // 1.
    world.RunFrames(3);
    EXPECT_EQ(NotInitWarnings(), c.warnings) << c.name;
  }
}

TEST_F(AdsManagerTest, TheMediationStartsWithTheDeviceAsUserAndItsLogsFollowTheLogBit) {
  struct Case {
    OVLogCategories logs;
    bool verbose;
    const char* disableAllLogs;
  };
  // The second case sets another bit beside the mediation one, so a plain comparison with that
  // category would fail. The third sets an unrelated bit, which must leave the mediation quiet.
  for (const Case c : {Case{OVLogCategories::None, false, "true"},
                       Case{OVLogCategories::MediationSdk | OVLogCategories::VLRequests, true, "false"},
                       Case{OVLogCategories::VLResourceLoad, false, "true"}}) {
    // One key is enough for the mediation to start.
    SetKeys({&OVConfig::AndroidRewarded});
    config().activeLogs = c.logs;
    CreateAds();
    const engine::LocalAdNetwork& network = world.GetEngine().Sdks().adNetwork;
    EXPECT_EQ(network.VerboseLogging(), c.verbose);
    // The parameter is text and has the opposite sense to the verbose flag.
    EXPECT_EQ(network.ExtraParameters().at("disable_all_logs"), c.disableAllLogs);
    EXPECT_EQ(network.UserId(), OVConfig::deviceKey());
    // Two empty identifiers would also pass the comparison above.
    EXPECT_FALSE(network.UserId().empty());
  }
  // Enough for the local network's 0.5 s of initialising and 1 s of loading.
  world.RunSeconds(2);
  EXPECT_TRUE(Live(Live(OVManager::instance()).adsManager().Get()).IsRewardedAdReady());
}

TEST_F(AdsManagerTest, WithoutKeysEveryRequestCompletesAtOnceWithoutAnAd) {
  AdsManager& ads = CreateAds();
  world.RunFrames(1);

  struct Interstitial {
    float delay;
    bool force;
  };
  // A delay or force must not hold the callback back when there is nothing to show.
  for (const Interstitial args : {Interstitial{-1, false}, Interstitial{0, false}, Interstitial{1.5f, true}}) {
    int calls = 0;
    EXPECT_FALSE(ads.ShowInterstitial([&] { ++calls; }, args.delay, args.force));
    // Counted straight after the call, before a frame runs, so the callback must have run inside
    // the request.
    EXPECT_EQ(calls, 1) << "delay " << args.delay;
    // Longer than the longest delay of 1.5 s, so a second run put off by the delay would be seen.
    world.RunSeconds(2);
    EXPECT_EQ(calls, 1) << "delay " << args.delay << ": the callback runs once";
  }
  EXPECT_FALSE(ads.ShowInterstitial());

  // Collects every answer, so one comparison checks both that the callback ran once and that it
  // reported no reward.
  std::vector<bool> rewards;
  EXPECT_FALSE(ads.ShowRewarded([&](bool earned) { rewards.push_back(earned); }));
  EXPECT_EQ(rewards, std::vector<bool>{false});
  world.RunSeconds(2);
  EXPECT_EQ(rewards, std::vector<bool>{false});
  // An empty callback is accepted; there is nothing to run.
  EXPECT_FALSE(ads.ShowRewarded({}));

  EXPECT_FALSE(ads.IsInterstitialOrRewardedVisible());
}

TEST(AdsManagerInRoot, TheShippedRootRegistersIt) {
  engine::testing::TestWorld world;
  StartServices(world.GetScene());
  world.RunFrames(1);
  const OVManager& root = Live(OVManager::instance());
  const AdsManager& ads = Live(root.adsManager().Get());
  EXPECT_EQ(&ads.Object(), &root.Object()) << "it lives on the root object";
  EXPECT_FALSE(ads.IsInterstitialOrRewardedVisible());
}

TEST(AdsManagerInRoot, TheMusicPausesForAFullScreenAdAndComesBackWhenItEndsShownOrNot) {
  engine::testing::TestWorld world;
  // Declared after the world and so destroyed before it, which is why the scene has to give it up
  // at the end of the test.
  engine::AudioDevice device(engine::AudioDeviceSettings{engine::AudioOutput::Null}, world.GetEngine().RealTime());
  world.GetScene().Services().Provide(device);
  StartServices(world.GetScene());
  // Lets the mediation initialise and the first rewarded ad load; otherwise the request below
  // would be refused.
  world.RunSeconds(2.5);
  SoundManager& sound = Live(Live(OVManager::instance()).soundManager().Get());
  AdsManager& ads = Live(OVManager::instance()->adsManager().Get());
  sound.PlayMusic("MainTheme");
  world.RunFrames(1);
  // The same source is watched through both ads, so the music has to resume on it and not on a new
  // one.
  const engine::AudioSource& music = Live(sound.GetMusicAudiosource());
  ASSERT_TRUE(music.IsPlaying());

  ASSERT_TRUE(ads.ShowRewarded({}));
  // No frame has run since the request: the music stops with the call itself, before the ad is on
  // screen.
  EXPECT_FALSE(music.IsPlaying());
  world.RunFrames(3);
  world.Click(Live(world.GetEngine().AdScreens().CloseButton()).Object());
  world.RunFrames(2);
  EXPECT_TRUE(music.IsPlaying());

  // The first ad is used up, so the next needs time to load before it can be requested.
  world.RunSeconds(2.5);
  // Set before the request, which is still accepted and pauses the music; the failure arrives in
  // the frames after it.
  world.GetEngine().Sdks().adNetwork.ScriptDisplayFailure();
  ASSERT_TRUE(ads.ShowRewarded({}));
  EXPECT_FALSE(music.IsPlaying());
  world.RunFrames(3);
  EXPECT_TRUE(music.IsPlaying()) << "an ad that could not be shown gives the music back";
  world.GetScene().Services().Withdraw<engine::AudioDevice>();
}

}  // namespace
}  // namespace Orvane::Velmora::testing
