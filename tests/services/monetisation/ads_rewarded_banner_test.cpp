// Rewarded videos (the reward, the countdown rule, game time) and the banner (its background,
// showing and hiding, a format switched off by an empty key).

#include <vector>

#include "tests/services/monetisation/ads_fixture.h"

namespace Orvane::Velmora::testing {
namespace {

using AdsRewardedTest = AdsWorld;
using AdsBannerTest = AdsWorld;

// A refused show and an accepted one differ in timing: the refusal answers its callback before
// ShowRewarded returns, an accepted video answers only once it is closed.
TEST_F(AdsRewardedTest, TheRewardIsEarnedOnlyByAVideoWatchedToTheEnd) {
  std::vector<bool> rewards;
  AdsManager& ads = CreateAds();
  // The callback runs inside this call, since the next line finds its false without a frame in
  // between. A caller must therefore be ready for the answer before it sees the return value.
  EXPECT_FALSE(ads.ShowRewarded([&](bool earned) { rewards.push_back(earned); })) << "nothing loaded yet";
  EXPECT_EQ(rewards, std::vector<bool>{false});
  world.RunSeconds(kReadySeconds);

  struct Case {
    double watchSeconds;
    bool earned;
  };
  // The local network's rewarded video runs 15 s.
  for (const Case c : {Case{3, false}, Case{16, true}}) {
    // Each pass starts from an empty list, so the comparison after the close also proves that the
    // callback ran exactly once for this video.
    rewards.clear();
    ASSERT_TRUE(ads.ShowRewarded([&](bool earned) { rewards.push_back(earned); }));
    LetAdAppear();
    EXPECT_TRUE(ads.IsInterstitialOrRewardedVisible());
    world.RunSeconds(c.watchSeconds);
    // Even after 16 s, when the 15 s video has run out, nothing has been answered. The reward is
    // held back until the ad closes.
    EXPECT_TRUE(rewards.empty());
    CloseAd();
    EXPECT_EQ(rewards, std::vector<bool>{c.earned}) << "watched " << c.watchSeconds << " s";
    // Gives the next video time to load; without it the second pass would fail at its ASSERT_TRUE.
    world.RunSeconds(kReadySeconds);
  }
  // Counts videos shown, not rewards earned: the one closed after 3 s counts as well, the refused
  // show at the top does not.
  EXPECT_EQ(data().GetRewardedsNb(), 2);
}

struct ResetCase {
  bool configured;
  // NoOverride leaves the decision to `configured`; True and False replace it.
  BooleanOverride override;
  bool restarts;
};

class AdsRewardedResetTest : public AdsWorld, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(AdsRewardedResetTest, WhetherAVideoRestartsTheInterstitialCountdownFollowsTheConfigurationOrItsOverride) {
  // The interval and the reset rule are set before StartAds, while the override is a member of the
  // manager and can only be set once that exists.
  config().InterstitialInterval = 20;
  config().rewardedResetDelay = GetParam().configured;
  AdsManager& ads = StartAds();
  ads.rewardedResetDelayOverride = GetParam().override;
  ASSERT_TRUE(ads.ShowRewarded({}));
  LetAdAppear();
  // Ten of the twenty seconds pass under the video, which keeps the two outcomes apart: a restart
  // brings the delay back to about 20, without one less than 10 is left.
  world.RunSeconds(10);
  CloseAd();
  if (GetParam().restarts) {
    EXPECT_NEAR(ads.delayInterstitial(), 20, 0.1);
  } else {
    EXPECT_LT(ads.delayInterstitial(), 10);
  }
}

// The two rows with an override set it against the configured value, so they pass only if the
// override wins. The two NoOverride rows show each configured value taking effect.
INSTANTIATE_TEST_SUITE_P(Rules, AdsRewardedResetTest,
                         ::testing::Values(ResetCase{true, BooleanOverride::NoOverride, true},
                                           ResetCase{true, BooleanOverride::False, false},
                                           ResetCase{false, BooleanOverride::True, true},
                                           ResetCase{false, BooleanOverride::NoOverride, false}));

TEST_F(AdsRewardedTest, GameTimeStopsWhileAFullScreenAdIsUpAndComesBackAsItWas) {
  AdsManager& ads = StartAds();
  // Half speed instead of the usual 1, so that a manager which simply set the scale back to 1
  // after the ad would fail here.
  world.GetClock().SetTimeScale(0.5f);
  ASSERT_TRUE(ads.ShowRewarded({}));
  LetAdAppear();
  EXPECT_EQ(world.GetClock().TimeScale(), 0.0f);
  CloseAd();
  EXPECT_EQ(world.GetClock().TimeScale(), 0.5f);
}

TEST_F(AdsRewardedTest, ADisplayFailureRefusesTheRewardOnceAndTheNextVideoLoads) {
  AdsManager& ads = StartAds();
  // Scripted before the show, because ShowRewarded still returns true: the failure comes to light
  // only in the frames that follow.
  network().ScriptDisplayFailure();
  std::vector<bool> rewards;
  ASSERT_TRUE(ads.ShowRewarded([&](bool earned) { rewards.push_back(earned); }));
  world.RunFrames(3);
  EXPECT_EQ(rewards, std::vector<bool>{false});
  EXPECT_FALSE(ads.IsInterstitialOrRewardedVisible());
  world.RunSeconds(kReadySeconds);
  EXPECT_TRUE(ads.IsRewardedAdReady());
  // Asked a second time after the reload: loading the next video must not answer the old callback
  // again.
  EXPECT_EQ(rewards, std::vector<bool>{false});
}

TEST_F(AdsBannerTest, TheBackgroundFollowsTheConfigurationUnlessOverridden) {
  struct Case {
    bool transparent;
    BooleanOverride override;
    // Used for all four components of the colour: 1 is opaque white, 0 is fully transparent.
    float v;
  };
  const std::vector<Case> cases = {
      {false, BooleanOverride::NoOverride, 1}, {false, BooleanOverride::True, 0}, {false, BooleanOverride::False, 1},
      {true, BooleanOverride::NoOverride, 0},  {true, BooleanOverride::True, 0},  {true, BooleanOverride::False, 1},
  };
  AdsManager& ads = StartAds();
  for (const Case& c : cases) {
    // Must come before the setter. The colour is read straight after it with no frame in between,
    // so the setter has to find this case's configured value in place.
    config().TransparentBannerBackground = c.transparent;
    ads.setBannerTransparencyOverride(c.override);
    EXPECT_EQ(Live(ads.iBanner.Get()).color, glm::vec4(c.v)) << "transparent " << c.transparent;
  }
}

TEST_F(AdsBannerTest, TheBannerShowsAtTheBottomWithItsPlacementAndHidesWithItsBackground) {
  std::vector<std::string> placements;
  // Subscribed before the manager exists, so that the first banner load is caught.
  network().bannerEvents.loaded.Add([&](const std::string&, const engine::AdInfo& ad) { placements.push_back(ad.placement); });
  AdsManager& ads = CreateAds();
  EXPECT_FALSE(StripShown());
  // Drops what creating the manager logged; the count below then belongs to the HideBanner call
  // alone.
  world.Logs().Clear();
  // False asks for the banner to be shown. Before start-up this only logs the warning.
  ads.HideBanner(false);
  EXPECT_EQ(LinesContaining(engine::LogLevel::Warning, "[Velmora][CONFIG][Ads] not init"), 1) << "before start-up";

  world.RunSeconds(kReadySeconds);
  const std::string key = config().AndroidBanner;
  EXPECT_TRUE(network().IsBannerVisible(key));
  EXPECT_TRUE(StripShown());
  EXPECT_EQ(placements, std::vector<std::string>{AdsManager::kBannerPlacement});
  // One call has to take down both the network's banner and the strip behind it; they are separate
  // objects and are checked separately.
  ads.HideBanner(true);
  EXPECT_FALSE(network().IsBannerVisible(key));
  EXPECT_FALSE(StripShown());
}

// Which key is empty: 0 interstitial, 1 rewarded, 2 banner.
class AdsEmptyKeyTest : public AdsWorld, public ::testing::WithParamInterface<int> {};

TEST_P(AdsEmptyKeyTest, AnEmptyKeySwitchesOffOnlyItsOwnFormat) {
  // Pointers to members, in the order of the parameter: with GetParam() at 1, the line below
  // empties AndroidRewarded and leaves the other two keys alone.
  std::string OVConfig::*const keys[] = {&OVConfig::AndroidInterstitial, &OVConfig::AndroidRewarded,
                                         &OVConfig::AndroidBanner};
  // Emptied before StartAds, so the manager starts up without this key.
  config().*keys[GetParam()] = "";
  AdsManager& ads = StartAds();
  // Each of the three checks expects false for its own index and true for the two others. With
  // parameter 2, both full-screen formats are ready and only the strip is missing.
  EXPECT_EQ(ads.IsInterstitialAdReady(true), GetParam() != 0);
  EXPECT_EQ(ads.IsRewardedAdReady(), GetParam() != 1);
  EXPECT_EQ(StripShown(), GetParam() != 2);
  world.Logs().Clear();
  ads.HideBanner(false);
  // An empty banner key leaves the banner in the same state as before start-up, so asking for it
  // warns once. With the key present the same call is silent.
  EXPECT_EQ(LinesContaining(engine::LogLevel::Warning, "[Ads] not init"), GetParam() == 2 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, AdsEmptyKeyTest, ::testing::Values(0, 1, 2));

}  // namespace
}  // namespace Orvane::Velmora::testing
