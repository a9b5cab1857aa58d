/*
 * Drives the local ad network through loads, shows, banners, consent and initialisation, with a
 * headless presenter playing the viewer. The requests tested here raise nothing while they are
 * being made; their answers come out of later updates, so a test makes a request, runs time
 * forward and then compares the log. The fixture writes the events of three formats into one log,
 * which shows their order, and keeps the details of paid ads beside it. A full-screen ad must be
 * loaded before it is shown, and showing it spends it, so the next show needs another load.
 */
#include "platform/sdk/local_ad_network.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdk/header_bidding.h"
#include "platform/sdk/headless_ad_presenter.h"

namespace engine {
namespace {

constexpr const char* kRewarded = "rewarded-unit";
constexpr const char* kInter = "inter-unit";
constexpr double kFrame = 1.0 / 60.0;

// A network with a headless viewer, and every event it raises written down as "kind:event".
class AdNetworkFixture : public ::testing::Test {
 protected:
  // Handlers are attached before each test body, so the log starts with the first event the test
  // causes.
  void SetUp() override { Listen(); }

  static LocalAdNetworkSettings Settings() {
    LocalAdNetworkSettings settings;
    settings.loadLatencySeconds = 0.5;
    settings.rewardedSeconds = 3.0;
    settings.interstitialSeconds = 2.0;
    // With these pairs an ad that carries no bid pays exactly 0.0007, which lets the tests compare
    // revenue without a range.
    settings.interstitialRevenue = {0.0007, 0.0};
    settings.rewardedRevenue = {0.0007, 0.0};
    settings.countryCode = "FR";
    return settings;
  }

  void Listen() {
    // Interstitial and rewarded ads share one event type, so one lambda wires both. Each handler
    // copies kind, because the parameter refers to a string that is gone once this call returns.
    const auto full = [this](FullScreenAdEvents& events, const std::string& kind) {
      events.loaded.Add([this, kind](const std::string&, const AdInfo&) { log.push_back(kind + ":loaded"); });
      events.loadFailed.Add([this, kind](const std::string&, const AdError&) { log.push_back(kind + ":loadFailed"); });
      events.displayFailed.Add(
          [this, kind](const std::string&, const AdError&, const AdInfo&) { log.push_back(kind + ":displayFailed"); });
      events.displayed.Add([this, kind](const std::string&, const AdInfo&) { log.push_back(kind + ":displayed"); });
      events.hidden.Add([this, kind](const std::string&, const AdInfo&) { log.push_back(kind + ":hidden"); });
      events.clicked.Add([this, kind](const std::string&, const AdInfo&) { log.push_back(kind + ":clicked"); });
      events.revenuePaid.Add([this, kind](const std::string&, const AdInfo& info) {
        log.push_back(kind + ":revenue");
        paid.push_back(info);
      });
    };
    full(network.interstitialEvents, "inter");
    full(network.rewardedEvents, "rewarded");
    // The reward event is wired to rewarded ads alone, as it is not among the events both formats
    // share.
    network.rewardedEvents.rewardReceived.Add(
        [this](const std::string&, const AdInfo&) { log.push_back("rewarded:reward"); });
    network.bannerEvents.loaded.Add([this](const std::string&, const AdInfo&) { log.push_back("banner:loaded"); });
    network.bannerEvents.revenuePaid.Add([this](const std::string&, const AdInfo& info) {
      log.push_back("banner:revenue");
      paid.push_back(info);
    });
  }

  // Steps whole frames until the time is used up, the presenter before the network in each.
  // Run(kFrame) is exactly one step: t is 0 on the first check and equals kFrame on the second.
  void Run(double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
      presenter.Update(kFrame);
      network.Update(kFrame);
    }
  }

  // Declared before the network because members are built in this order and the network's
  // initialiser takes the presenter.
  HeadlessAdPresenter presenter;
  LocalAdNetwork network{Settings(), presenter, random::Stream(1, "ads")};
  std::vector<std::string> log;
  std::vector<AdInfo> paid;
};

using Events = std::vector<std::string>;

TEST_F(AdNetworkFixture, RewardedWatchedToTheEndRaisesEveryEventInOrder) {
  network.LoadRewarded(kRewarded);
  EXPECT_TRUE(log.empty()) << "nothing is answered inside the call";
  // 0.4 seconds falls short of the 0.5 second latency; the 0.2 that follow bring the total to 0.6
  // and past it.
  Run(0.4);
  EXPECT_FALSE(network.IsRewardedReady(kRewarded)) << "a load takes its latency";
  Run(0.2);
  ASSERT_TRUE(network.IsRewardedReady(kRewarded));

  network.ShowRewarded(kRewarded);
  EXPECT_FALSE(network.IsRewardedReady(kRewarded)) << "a shown ad is spent";
  // Longer than the 3 second ad, so the reward and the closing both fall inside this run.
  Run(4.0);
  EXPECT_EQ(log, (Events{"rewarded:loaded", "rewarded:displayed", "rewarded:revenue", "rewarded:reward",
                         "rewarded:hidden"}));
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0].adUnitId, kRewarded);
  EXPECT_EQ(paid[0].format, "REWARDED");
  EXPECT_EQ(paid[0].networkName, "Local Network");
  EXPECT_FALSE(paid[0].creativeId.empty());
  EXPECT_DOUBLE_EQ(paid[0].revenue, 0.0007);
}

TEST_F(AdNetworkFixture, ClosingEarlyGivesNoRewardAndTheUnitCanLoadAgain) {
  presenter.Script(AdViewer::CloseEarly);
  network.LoadRewarded(kRewarded);
  Run(0.6);
  network.ShowRewarded(kRewarded);
  Run(4.0);
  // Revenue is paid on display, so an ad closed early still earns it; what goes missing is the
  // reward.
  EXPECT_EQ(log, (Events{"rewarded:loaded", "rewarded:displayed", "rewarded:revenue", "rewarded:hidden"}));

  network.LoadRewarded(kRewarded);
  Run(0.6);
  EXPECT_TRUE(network.IsRewardedReady(kRewarded));
}

TEST_F(AdNetworkFixture, InterstitialsNeverEarnARewardAndReportClicks) {
  presenter.Script(AdViewer::ClickAndWatch);
  network.LoadInterstitial(kInter);
  Run(0.6);
  network.ShowInterstitial(kInter);
  Run(3.0);
  EXPECT_EQ(log, (Events{"inter:loaded", "inter:displayed", "inter:revenue", "inter:clicked", "inter:hidden"}));
}

TEST(LocalAdNetworkTest, ZeroFillRateGivesLoadFailuresOnEveryFormat) {
  HeadlessAdPresenter presenter;
  LocalAdNetworkSettings settings;
  // No load can be filled, whatever the random stream gives.
  settings.fillRate = 0;
  settings.loadLatencySeconds = 0.1;
  LocalAdNetwork network(settings, presenter, random::Stream(1, "ads"));
  std::vector<AdError> failures;
  int loaded = 0;
  network.interstitialEvents.loadFailed.Add([&](const std::string&, const AdError& e) { failures.push_back(e); });
  network.rewardedEvents.loadFailed.Add([&](const std::string&, const AdError& e) { failures.push_back(e); });
  network.interstitialEvents.loaded.Add([&](const std::string&, const AdInfo&) { ++loaded; });
  network.rewardedEvents.loaded.Add([&](const std::string&, const AdInfo&) { ++loaded; });
  network.bannerEvents.loaded.Add([&](const std::string&, const AdInfo&) { ++loaded; });

  for (int attempt = 0; attempt < 20; ++attempt) {
    network.LoadInterstitial(kInter);
    network.LoadRewarded(kRewarded);
    // One step of 0.2 seconds outlasts the 0.1 second latency, so both loads are answered before
    // the next attempt asks again. Twenty attempts on two formats make the 40 failures expected
    // below.
    network.Update(0.2);
  }
  network.CreateBanner("banner", BannerPosition::BottomCenter);
  network.ShowBanner("banner");
  network.Update(0.2);

  EXPECT_EQ(loaded, 0);
  ASSERT_EQ(failures.size(), 40u);
  EXPECT_EQ(failures[0].code, LocalAdNetwork::kNoFillCode);
  EXPECT_FALSE(network.IsInterstitialReady(kInter));
  // No banner failure handler is attached here, so the banner's failure is seen from its state and
  // from the loaded count staying 0.
  EXPECT_FALSE(network.IsBannerLoaded("banner"));
}

TEST_F(AdNetworkFixture, ShowingWithoutALoadedAdFailsToDisplayLater) {
  network.ShowInterstitial(kInter);
  EXPECT_TRUE(log.empty());
  Run(kFrame);
  EXPECT_EQ(log, (Events{"inter:displayFailed"}));
  // With nothing loaded the request stops in the network, and the presenter is not asked to show
  // anything.
  EXPECT_EQ(presenter.AdsShown(), 0);

  // Now an ad is loaded, so the failure comes from the script and not from a missing load. The log
  // still holds the first failure, which is why the list below begins with it.
  network.ScriptDisplayFailure();
  network.LoadInterstitial(kInter);
  Run(0.6);
  network.ShowInterstitial(kInter);
  Run(kFrame);
  EXPECT_EQ(log, (Events{"inter:displayFailed", "inter:loaded", "inter:displayFailed"}));
  EXPECT_FALSE(network.IsInterstitialReady(kInter)) << "the creative that failed is spent";
}

TEST_F(AdNetworkFixture, AHeaderBidRidesOnTheNextLoadOnlyAndSetsItsRevenue) {
  // The price in the bid's JSON becomes the revenue of the ad loaded with it. The first load uses
  // the parameter up, so the second has no extras and falls back to the configured 0.0007.
  network.SetInterstitialLocalExtraParameter(kInter, kBidResponseExtra, R"({"price":0.0042})");
  network.LoadInterstitial(kInter);
  Run(0.6);
  network.ShowInterstitial(kInter);
  Run(3.0);
  network.LoadInterstitial(kInter);
  Run(0.6);
  network.ShowInterstitial(kInter);
  Run(3.0);

  ASSERT_EQ(network.Loads().size(), 2u);
  EXPECT_EQ(network.Loads()[0].extras.at(kBidResponseExtra), R"({"price":0.0042})");
  EXPECT_TRUE(network.Loads()[1].extras.empty());
  ASSERT_EQ(paid.size(), 2u);
  EXPECT_DOUBLE_EQ(paid[0].revenue, 0.0042);
  EXPECT_DOUBLE_EQ(paid[1].revenue, 0.0007);
}

TEST_F(AdNetworkFixture, BannerPaysOnceWhenLoadedAndVisibleAndRefreshesWhileShown) {
  network.CreateBanner("banner", BannerPosition::BottomCenter);
  network.SetBannerPlacement("banner", "MY_BANNER_PLACEMENT");
  // Creating a banner starts its load without a separate request, and 0.6 seconds covers the
  // latency.
  Run(0.6);
  EXPECT_EQ(log, (Events{"banner:loaded"})) << "a hidden banner earns nothing";
  network.ShowBanner("banner");
  Run(1.0);
  EXPECT_EQ(log, (Events{"banner:loaded", "banner:revenue"}));
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0].format, "BANNER");
  EXPECT_EQ(paid[0].placement, "MY_BANNER_PLACEMENT");

  // Thirty more seconds on screen hold exactly one refresh, and the refreshed ad is paid for
  // again.
  Run(30.0);
  EXPECT_EQ(log, (Events{"banner:loaded", "banner:revenue", "banner:loaded", "banner:revenue"}));
  network.HideBanner("banner");
  Run(61.0);
  EXPECT_EQ(log.size(), 4u) << "no refresh while hidden";
}

TEST_F(AdNetworkFixture, ConsentFlowAnswersThroughThePresenterOnALaterUpdate) {
  // An empty optional means the flow ended without an error. Keeping a list also shows that each
  // request is answered once.
  std::vector<std::optional<AdError>> answers;
  network.Consent().ShowConsentFlowForExistingUser([&](std::optional<AdError> error) { answers.push_back(error); });
  EXPECT_TRUE(answers.empty());
  Run(kFrame);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0].has_value());

  presenter.ScriptConsent("dialog unavailable");
  network.Consent().ShowConsentFlowForExistingUser([&](std::optional<AdError> error) { answers.push_back(error); });
  Run(kFrame);
  ASSERT_EQ(answers.size(), 2u);
  ASSERT_TRUE(answers[1].has_value());
  EXPECT_EQ(answers[1]->message, "dialog unavailable");
  // The dialog that reported an error is counted as well.
  EXPECT_EQ(presenter.ConsentDialogsShown(), 2);
}

TEST_F(AdNetworkFixture, InitializedCarriesTheConfiguredCountryOnceAfterInitialize) {
  std::vector<MediationConfiguration> configurations;
  network.initialized.Add([&](const MediationConfiguration& c) { configurations.push_back(c); });
  network.Initialize();
  // The repeated call must not raise a second event, hence the size of 1 below.
  network.Initialize();
  EXPECT_TRUE(configurations.empty());
  Run(1.0);
  ASSERT_EQ(configurations.size(), 1u);
  EXPECT_EQ(configurations[0].countryCode, "FR");
  // Settings() sets a country but no geography, so this value does not follow from the country
  // code.
  EXPECT_EQ(configurations[0].consentGeography, ConsentGeography::Other);
}

}  // namespace
}  // namespace engine
