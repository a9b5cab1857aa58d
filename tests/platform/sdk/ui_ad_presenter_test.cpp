// The local ad network shown through the engine's UI overlay, pressed like a finger would.

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "tests/support/test_world.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

// Runs against the engine's own SDKs and ad screens, with the rewarded events written down in the
// order they arrive.
class UiAdPresenterTest : public ::testing::Test {
 protected:
  UiAdPresenterTest() {
    AdMediation& ads = world.GetEngine().Sdks().adNetwork;
    ads.rewardedEvents.loaded.Add([this](const std::string&, const AdInfo&) { events.push_back("loaded"); });
    ads.rewardedEvents.displayed.Add([this](const std::string&, const AdInfo&) { events.push_back("displayed"); });
    ads.rewardedEvents.rewardReceived.Add([this](const std::string&, const AdInfo&) { events.push_back("reward"); });
    ads.rewardedEvents.hidden.Add([this](const std::string&, const AdInfo&) { events.push_back("hidden"); });
  }

  // Leaves a rewarded ad on screen. The waits give initialisation and then the load time to
  // finish, and the last two frames let the overlay appear. A failed ASSERT leaves only this
  // helper, not the test that called it.
  void ShowLoadedRewarded() {
    AdMediation& ads = world.GetEngine().Sdks().adNetwork;
    ads.Initialize();
    world.RunSeconds(1.0);
    ads.LoadRewarded("unit");
    world.RunSeconds(1.5);
    ASSERT_TRUE(ads.IsRewardedReady("unit"));
    ads.ShowRewarded("unit");
    world.RunFrames(2);
  }

  testing::TestWorld world;
  std::vector<std::string> events;
};

TEST_F(UiAdPresenterTest, RewardedWatchedToTheEndThenClosedEarnsTheReward) {
  ShowLoadedRewarded();
  UiAdPresenter& screens = world.GetEngine().AdScreens();
  ASSERT_TRUE(screens.IsShowing());
  // The countdown runs in real time even while the game is paused for the ad.
  world.GetClock().SetTimeScale(0.0f);
  // Sixteen seconds must outlast the whole ad, so that the reward is earned before the close
  // button is pressed.
  world.RunSeconds(16.0);
  ASSERT_NE(screens.CloseButton(), nullptr);
  world.Click(screens.CloseButton()->Object());
  world.RunFrames(2);
  EXPECT_FALSE(screens.IsShowing());
  EXPECT_THAT(events, ElementsAre("loaded", "displayed", "reward", "hidden"));
}

TEST_F(UiAdPresenterTest, ClosingBeforeTheEndSendsNoReward) {
  ShowLoadedRewarded();
  UiAdPresenter& screens = world.GetEngine().AdScreens();
  // After two seconds the close button can already be used, but the ad has not run to its end, so
  // closing now must skip the reward.
  world.RunSeconds(2.0);
  ASSERT_NE(screens.CloseButton(), nullptr);
  world.Click(screens.CloseButton()->Object());
  world.RunFrames(2);
  EXPECT_THAT(events, ElementsAre("loaded", "displayed", "hidden"));
}

// The back button closes the screen on top as its close button would: a rewarded ad closed early
// pays nothing, and the screen below it is not reached by the same press.
TEST_F(UiAdPresenterTest, TheBackButtonClosesTheAdOnTopAndEarnsNothingEarly) {
  int below = 0;
  BackButton::Listener screenBelow;
  // This listener registers before the ad is shown, which puts the ad above it. The back press
  // must stop at the ad and leave the counter at 0.
  screenBelow.Listen(world.GetEngine().Input().Back(), [&] { ++below; });
  ShowLoadedRewarded();
  world.RunSeconds(2.0);
  world.GetEngine().Input().Back().Press();
  world.RunFrames(2);
  EXPECT_FALSE(world.GetEngine().AdScreens().IsShowing());
  EXPECT_THAT(events, ElementsAre("loaded", "displayed", "hidden"));
  EXPECT_EQ(below, 0);
}

TEST(UiAdScreensTest, TapsOnAFullScreenAdsLinkAndOnTheBannerAreReportedAsClicks) {
  testing::TestWorld world;
  LocalAdNetwork& ads = world.GetEngine().Sdks().adNetwork;
  std::vector<std::string> clicks;
  ads.interstitialEvents.clicked.Add([&](const std::string& unit, const AdInfo&) { clicks.push_back(unit); });
  ads.bannerEvents.clicked.Add([&](const std::string& unit, const AdInfo&) { clicks.push_back(unit); });
  ads.Initialize();
  ads.LoadInterstitial("inter");
  ads.CreateBanner("banner", BannerPosition::BottomCenter);
  ads.ShowBanner("banner");
  world.RunSeconds(1.5);
  ASSERT_TRUE(world.GetEngine().AdScreens().IsBannerShowing());

  // The banner is clicked before the interstitial opens, while no full-screen ad is up. The banner
  // and the interstitial both loaded during the same wait.
  world.Click(*world.GetScene().FindObject("AdBanner/Strip"));
  world.RunFrames(1);
  EXPECT_EQ(clicks, std::vector<std::string>{"banner"});

  ads.ShowInterstitial("inter");
  // The overlay's objects must exist before the lookup below, whose result is dereferenced at
  // once.
  world.RunFrames(2);
  world.Click(*world.GetScene().FindObject("AdOverlay/Learn more"));
  world.RunFrames(1);
  // The handlers record the ad unit, so this shows both that each click was reported once and that
  // it was credited to the right ad.
  EXPECT_EQ(clicks, (std::vector<std::string>{"banner", "inter"}));
  EXPECT_TRUE(world.GetEngine().AdScreens().IsShowing()) << "the ad stays up";
}

}  // namespace
}  // namespace engine
