// Interstitials on the local network: when one may show, how the countdown between them runs
// and restarts, and how a request ends when the ad cannot be displayed after all.

#include <stdexcept>
#include <string>

#include "tests/services/monetisation/ads_fixture.h"

namespace Orvane::Velmora::testing {
namespace {

// Drives the ads manager against the local ad network and checks when an interstitial shows, how
// the countdown moves and how each request ends. A test sets the configuration first, then starts
// the manager, which returns with ads loaded and 1.5 s of the countdown spent. The first request
// only arms, so most tests make one before the request they are about; a forced request passes a
// running countdown. The frames for an ad to appear and close are run by the base fixture's
// helpers.
class AdsInterstitialTest : public AdsWorld {
 protected:
  // An interstitial of the countdown's choosing: none to wait by default.
  AdsManager& StartWithInterval(float seconds) {
    // Written before the manager exists, since an interval below zero at start-up decides whether
    // interstitials are on at all.
    config().InterstitialInterval = seconds;
    return StartAds();
  }
};

TEST_F(AdsInterstitialTest, TheFirstRequestOnlyArmsAndTheSecondShowsTheAdThenRunsItsCallbackOnce) {
  AdsManager& ads = StartWithInterval(0);
  ASSERT_TRUE(ads.IsInterstitialAdReady());
  int calls = 0;
  // The refused request still runs its callback, before the call returns, so game flow that waits
  // on it goes on.
  EXPECT_FALSE(ads.ShowInterstitial([&] { ++calls; }));
  EXPECT_EQ(calls, 1);
  LetAdAppear();
  EXPECT_FALSE(screens().IsShowing());

  EXPECT_TRUE(ads.ShowInterstitial([&] { ++calls; }));
  LetAdAppear();
  EXPECT_TRUE(screens().IsShowing());
  EXPECT_TRUE(ads.IsInterstitialOrRewardedVisible());
  EXPECT_EQ(calls, 1) << "the callback waits for the ad to close";
  // The interstitial is counted while it is still on screen, not when it closes.
  EXPECT_EQ(data().GetInterstitialsNb(), 1);
  CloseAd();
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(ads.IsInterstitialOrRewardedVisible());
  // Extra time in which a second, late run of the callback would show.
  world.RunSeconds(3);
  EXPECT_EQ(calls, 2);
}

TEST_F(AdsInterstitialTest, TheCountdownHoldsInterstitialsBackUnlessForcedAndRunsInRealTime) {
  AdsManager& ads = StartWithInterval(20);
  ads.ShowInterstitial();  // arms
  // 20 - 1.5 leaves 18.5 s.
  EXPECT_NEAR(ads.delayInterstitial(), 20 - kCountedAtStart, 0.05);
  int calls = 0;
  EXPECT_FALSE(ads.ShowInterstitial([&] { ++calls; }));
  EXPECT_EQ(calls, 1);

  // Game time stopped: the countdown goes on all the same.
  world.GetClock().SetTimeScale(0);
  world.RunSeconds(3);
  // Three seconds at time scale 0 still take the countdown from 18.5 to 15.5.
  EXPECT_NEAR(ads.delayInterstitial(), 20 - kCountedAtStart - 3, 0.05);
  world.GetClock().SetTimeScale(1);

  // About 15.5 s are left, so only the force flag lets this one through.
  EXPECT_TRUE(ads.ShowInterstitial([&] { ++calls; }, -1, /*force=*/true));
  LetAdAppear();
  EXPECT_TRUE(screens().IsShowing());
}

struct RestartCase {
  float override;
  float restart;
};

// The base already derives from the test class, so only the parameter interface is added;
// TestWithParam would bring in a second test base.
class AdsCountdownRestartTest : public AdsInterstitialTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(AdsCountdownRestartTest, AfterAnInterstitialTheCountdownRestartsAtTheIntervalOrItsOverride) {
  AdsManager& ads = StartWithInterval(20);
  ads.delayInterstitialOverride = GetParam().override;
  ads.ShowInterstitial();
  ASSERT_TRUE(ads.ShowInterstitial({}, -1, /*force=*/true));
  LetAdAppear();
  // Separates a restart at closing from one at display: the latter would read about 19 for the
  // interval of 20, outside the tolerance.
  world.RunSeconds(1);
  CloseAd();
  EXPECT_NEAR(ads.delayInterstitial(), GetParam().restart, 0.1);
}

// A negative override means the interval of 20 applies. Zero is a real override, giving no wait,
// and does not mean unset.
INSTANTIATE_TEST_SUITE_P(Overrides, AdsCountdownRestartTest,
                         ::testing::Values(RestartCase{-1, 20}, RestartCase{7, 7}, RestartCase{0, 0}));

TEST_F(AdsInterstitialTest, ADelayCoversTheScreenAtOnceAndOpensTheAdAfterThatMuchGameTime) {
  AdsManager& ads = StartWithInterval(0);
  ads.ShowInterstitial();
  ASSERT_TRUE(ads.ShowInterstitial({}, 1.5f));
  EXPECT_TRUE(CoverShown());
  // 1.4 s and then 1.6 s in total bracket the delay of 1.5 s.
  world.RunSeconds(1.4);
  EXPECT_FALSE(screens().IsShowing());
  world.RunSeconds(0.2);
  EXPECT_TRUE(screens().IsShowing());
  CloseAd();
  EXPECT_FALSE(CoverShown()) << "the cover goes with the ad";

  world.RunSeconds(kReadySeconds);  // the next one loads
  ASSERT_TRUE(ads.ShowInterstitial({}, -1));
  EXPECT_FALSE(CoverShown()) << "no cover without a delay";
}

TEST_F(AdsInterstitialTest, TheFirstLaunchDelayStandsUntilTheFirstInterstitialAndRewardedVideosLeaveIt) {
  config().useCustomFirstInterDelay = true;
  config().firstInterstitialDelay = 60;
  // With this on, a rewarded video would normally restart the countdown at 20. The last check, a
  // value above 20, shows that it did not.
  config().rewardedResetDelay = true;
  AdsManager& ads = StartWithInterval(20);
  EXPECT_NEAR(ads.delayInterstitial(), 60 - kCountedAtStart, 0.05);

  ASSERT_TRUE(ads.ShowRewarded({}));
  LetAdAppear();
  CloseAd();
  EXPECT_LT(ads.delayInterstitial(), 60 - kCountedAtStart) << "a rewarded video does not restart the first delay";
  EXPECT_GT(ads.delayInterstitial(), 20);
}

TEST_F(AdsInterstitialTest, TheFirstLaunchDelayBelongsToTheFirstLaunchAlone) {
  config().useCustomFirstInterDelay = true;
  config().firstInterstitialDelay = 60;
  // The fixture's root has already counted a first launch, so the count is raised before the
  // manager starts. The same settings then give 18.5 s instead of 58.5 s.
  data().SetPlayerLaunchCount(2);
  AdsManager& ads = StartWithInterval(20);
  EXPECT_NEAR(ads.delayInterstitial(), 20 - kCountedAtStart, 0.05);
}

TEST_F(AdsInterstitialTest, EachFullScreenAdLogsWhenItCameInRealSecondsSinceStartUp) {
  AdsManager& ads = StartWithInterval(0);
  ads.ShowInterstitial();
  // These ten seconds pass in real time only, so a log line stamped with game time would be about
  // ten seconds short.
  world.GetClock().SetTimeScale(0);  // real seconds, as the countdown counts them
  world.RunSeconds(10);
  world.GetClock().SetTimeScale(1);
  ASSERT_TRUE(ads.ShowInterstitial());
  LetAdAppear();
  const double shownAt = world.GetClock().UnscaledTime();
  CloseAd();
  ASSERT_TRUE(ads.ShowRewarded({}));
  LetAdAppear();
  CloseAd();

  // Returns the number from the first matching line. The conversion stops at the text after the
  // number; with no such line the result is -1, which fails the comparisons too.
  const auto secondsIn = [&](const std::string& format) {
    for (const engine::LogLine& line : world.Logs().Lines()) {
      const std::string prefix = "[Velmora - Ads] " + format + " shown ";
      if (line.level == engine::LogLevel::Info && line.text.starts_with(prefix)) {
        EXPECT_TRUE(line.text.ends_with(" s after start-up")) << line.text;
        return std::stod(line.text.substr(prefix.size()));
      }
    }
    ADD_FAILURE() << "no line for the " << format;
    return -1.0;
  };
  EXPECT_NEAR(secondsIn("interstitial"), shownAt, 0.1);
  EXPECT_GT(secondsIn("rewarded video"), shownAt);
}

TEST_F(AdsInterstitialTest, ANegativeIntervalAfterTheFirstLaunchDelayMeansNoWaitingAndOtherwiseNoInterstitials) {
  config().useCustomFirstInterDelay = true;
  config().firstInterstitialDelay = 60;
  AdsManager& ads = StartWithInterval(-1);
  ads.ShowInterstitial();
  // Force is needed because the first-launch delay, not the negative interval, is still counting
  // down.
  ASSERT_TRUE(ads.ShowInterstitial({}, -1, /*force=*/true)) << "the first-launch delay initialised them";
  LetAdAppear();
  CloseAd();
  // On closing, the countdown takes the interval as it stands, -1, and the unforced request below
  // passes.
  EXPECT_FLOAT_EQ(ads.delayInterstitial(), -1);
  world.RunSeconds(kReadySeconds);
  EXPECT_TRUE(ads.ShowInterstitial()) << "no countdown to wait for";
}

TEST_F(AdsInterstitialTest, ANegativeIntervalAtStartUpLeavesInterstitialsOff) {
  AdsManager& ads = StartWithInterval(-1);
  int calls = 0;
  // One refusal would prove little, since a first request only arms. Three in a row, all forced,
  // show that interstitials are off, and each still runs its callback.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(ads.ShowInterstitial([&] { ++calls; }, -1, /*force=*/true));
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(ads.IsRewardedAdReady()) << "rewarded videos are not affected";
}

TEST_F(AdsInterstitialTest, ADisplayFailureEndsTheRequestAsNoAdOnceAndKeepsTheCountdown) {
  AdsManager& ads = StartWithInterval(20);
  ads.ShowInterstitial();
  network().ScriptDisplayFailure();
  int calls = 0;
  // A delay of 0 puts up the cover although there is nothing to wait for; a delay of -1 shows
  // none.
  ASSERT_TRUE(ads.ShowInterstitial([&] { ++calls; }, 0, /*force=*/true));
  EXPECT_TRUE(CoverShown());
  const float countdown = ads.delayInterstitial();
  world.RunFrames(3);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(CoverShown());
  EXPECT_FALSE(ads.IsInterstitialOrRewardedVisible());
  // Three frames of ordinary running are the whole difference; a restart would have put it back to
  // 20.
  EXPECT_NEAR(ads.delayInterstitial(), countdown - 3 * engine::testing::TestWorld::kFrameSeconds, 0.01)
      << "no ad was seen: the countdown is not restarted";
  EXPECT_EQ(world.GetClock().TimeScale(), 1.0f);

  // The spent ad is replaced at once; the next one runs only its own callback.
  world.RunSeconds(kReadySeconds);
  ASSERT_TRUE(ads.ShowInterstitial({}, -1, /*force=*/true));
  LetAdAppear();
  CloseAd();
  // The failed request's callback must not be kept and run again when a later ad closes.
  EXPECT_EQ(calls, 1);
}

TEST_F(AdsInterstitialTest, ACallbackThatThrowsIsLoggedAndTheCountdownStillRestarts) {
  AdsManager& ads = StartWithInterval(20);
  ads.ShowInterstitial();
  ASSERT_TRUE(ads.ShowInterstitial([] { throw std::runtime_error("menu gone"); }, -1, /*force=*/true));
  LetAdAppear();
  world.RunSeconds(1);
  CloseAd();
  EXPECT_EQ(LinesContaining(engine::LogLevel::Error,
                            "[Velmora - Ads] Error during interstitial end callback: menu gone"),
            1);
  // Without the restart about 17.5 s or less would be left, so the exception did not cut the
  // closing steps short.
  EXPECT_NEAR(ads.delayInterstitial(), 20, 0.1);
}

TEST_F(AdsInterstitialTest, AnAdUnitThatNeverFillsIsRetriedEveryTwoSecondsOfGameTimeWithoutALogFlood) {
  // The load count below covers all formats, so the other two units are cleared before the manager
  // is created.
  config().AndroidRewarded = "";
  config().AndroidBanner = "";
  // More failures than the test has attempts, so no load falls through to an ordinary fill.
  for (int i = 0; i < 20; ++i) network().ScriptLoad(engine::LoadOutcome::NoFill);
  AdsManager& ads = CreateAds();
  world.Logs().Clear();
  // Loads at 0.5 s, then 1 s to fail and 2 s to try again: 0.5, 3.5, 6.5, 9.5.
  world.RunSeconds(11);
  // The fifth attempt would come at 12.5 s, so stopping at 11 s leaves a margin on both sides.
  EXPECT_EQ(network().Loads().size(), 4u);
  EXPECT_FALSE(ads.IsInterstitialAdReady(true));
  EXPECT_LE(world.Logs().Lines().size(), 1u);

  // The retry waits in game time: nothing is tried while the game is stopped.
  world.GetClock().SetTimeScale(0);
  world.RunSeconds(6);
  EXPECT_EQ(network().Loads().size(), 4u);
}

}  // namespace
}  // namespace Orvane::Velmora::testing
