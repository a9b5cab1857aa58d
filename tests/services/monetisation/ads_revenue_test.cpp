// Paid impressions: small revenues summed until they are worth reporting, the stored sums, what
// is reported, revenues that are no payment, the header bid on each format's first load; and the
// consent dialog, which depends on where the mediation places the user.

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "platform/sdk/headless_ad_presenter.h"
#include "platform/sdk/local_ad_network.h"
#include "services/monetisation/small_revenues.h"
#include "tests/services/monetisation/ads_fixture.h"

namespace Orvane::Velmora::testing {
namespace {

// Sums go through three levels here: AddSmallRevenue alone on a plain map, then the ads manager
// fed by payment events, then what it stored and what the app analytics journal received. The
// fixture raises a payment on the local network and reads the journal back, so those tests start
// the ads first. The header-bid test compares the bidder's requests with the extras on the
// network's loads. The last test swaps in a mediation of its own, which it has to advance and
// withdraw itself.
TEST(SmallRevenuesTest, SumsBelowATenThousandthWaitAndAreReportedWithTheImpressionThatCrossesIt) {
  struct Step {
    double revenue;
    std::optional<double> reported;
    std::optional<double> pending;  // the sum left under the key
  };
  // Each run starts from a fresh map. In the first, 0.00004 + 0.00004 = 0.00008 stays under 0.0001
  // and is held back; adding 0.00003 makes 0.00011, which is reported whole. In the last, 0.00001
  // after a report starts again from nothing, not from 0.50009.
  const std::vector<std::vector<Step>> runs = {
      {{0.00004, {}, 0.00004}, {0.00004, {}, 0.00008}, {0.00003, 0.00011, {}}},
      {{0.0002, 0.0002, {}}},
      {{0.0001, 0.0001, {}}},  // the threshold itself is reported
      {{0.00009, {}, 0.00009}, {0.5, 0.50009, {}}, {0.00001, {}, 0.00001}},
  };
  for (const std::vector<Step>& run : runs) {
    std::map<std::string, double> pending{{"other", 0.00005}};
    for (const Step& step : run) {
      const std::optional<double> reported = AddSmallRevenue(pending, "INTERNetUS", step.revenue);
      // Both sides must agree on having a value before either is dereferenced below.
      ASSERT_EQ(reported.has_value(), step.reported.has_value()) << step.revenue;
      if (reported) {
        EXPECT_NEAR(*reported, *step.reported, 1e-12);
      }
      // A reported sum has to leave the map altogether, not stay as zero. This check also comes
      // before the operator[] below, which would insert a missing key.
      ASSERT_EQ(pending.contains("INTERNetUS"), step.pending.has_value()) << step.revenue;
      if (step.pending) {
        EXPECT_NEAR(pending["INTERNetUS"], *step.pending, 1e-12);
      }
      EXPECT_EQ(pending["other"], 0.00005) << "other keys are left alone";
    }
  }
}

class AdsRevenueTest : public AdsWorld {
 protected:
  // Raises the network's payment event as a paid interstitial would. The tests read the outcome
  // without running a frame, so it must be handled within Invoke. Format and network name make up
  // the start of the key INTERNetUS; with another network name, Impressions would not find the
  // event.
  void Pay(double revenue, const std::string& network = "Net") {
    engine::AdInfo ad;
    ad.adUnitId = config().AndroidInterstitial;
    ad.format = "INTER";
    ad.networkName = network;
    ad.revenue = revenue;
    // The parameter hides the fixture's network(), hence this->.
    this->network().interstitialEvents.revenuePaid.Invoke(ad.adUnitId, ad);
  }
  // The impressions paid by Pay; the local network's own banner pays meanwhile too.
  std::vector<nlohmann::ordered_json> Impressions() {
    std::vector<nlohmann::ordered_json> found;
    for (const engine::JournalEntry& entry : world.GetEngine().Sdks().appAnalytics.Journal().Entries()) {
      // The name is tested first, so ad_source is looked up only in impression entries.
      if (entry.name == "ad_impression" && entry.parameters["ad_source"] == "Net") found.push_back(entry.parameters);
    }
    return found;
  }
};

TEST_F(AdsRevenueTest, AnImpressionIsReportedWithSixParametersOnceItsSumIsWorthItAndTheSumIsStored) {
  StartAds();
  Pay(0.00004);
  Pay(0.00004);
  EXPECT_TRUE(Impressions().empty());
  // The sum is in the saved data right after the payment, before anything was reported.
  EXPECT_NEAR(data().GetMoltraneRevenue()["INTERNetUS"], 0.00008, 1e-12);
  Pay(0.00003);
  const std::vector<nlohmann::ordered_json> impressions = Impressions();
  ASSERT_EQ(impressions.size(), 1u);
  const nlohmann::ordered_json& event = impressions.front();
  std::vector<std::string> names;
  for (const auto& [name, value] : event.items()) names.push_back(name);
  // ordered_json keeps insertion order, so this pins the order of the parameters as well as their
  // number.
  EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"}));
  EXPECT_EQ(event["ad_platform"], std::string(AdsManager::kAdPlatform));
  EXPECT_EQ(event["ad_source"], "Net");
  EXPECT_EQ(event["ad_unit_name"], config().AndroidInterstitial);
  EXPECT_EQ(event["ad_format"], "INTER");
  EXPECT_NEAR(event["value"].get<double>(), 0.00011, 1e-12);
  EXPECT_EQ(event["currency"], "USD");
  EXPECT_FALSE(data().GetMoltraneRevenue().contains("INTERNetUS"));
}

TEST_F(AdsRevenueTest, TheStoredSumsOfAnEarlierRunAreCarriedOn) {
  // Stored before the ads start, as an earlier run would have left it. 0.00008 + 0.00003 = 0.00011
  // crosses the threshold; without the stored part, 0.00003 alone would be held back and no
  // impression would appear.
  data().SetMoltraneRevenue({{"INTERNetUS", 0.00008}});
  StartAds();
  Pay(0.00003);
  ASSERT_EQ(Impressions().size(), 1u);
  EXPECT_NEAR(Impressions().front()["value"].get<double>(), 0.00011, 1e-12);
}

TEST_F(AdsRevenueTest, ARevenueThatIsNoPaymentIsDroppedWithOneLineAndTouchesNothing) {
  StartAds();
  Pay(0.00004);
  // NaN needs its own case: it compares false with everything, so a test for negative values lets
  // it through, and once added it would turn each later sum into NaN.
  for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -0.01}) {
    world.Logs().Clear();
    Pay(bad);
    EXPECT_EQ(LinesContaining(engine::LogLevel::Error, "[Velmora - Ads] revenue"), 1) << bad;
    // The total is checked too, so a second line of another wording or level also fails.
    EXPECT_EQ(world.Logs().Lines().size(), 1u) << bad;
  }
  EXPECT_TRUE(Impressions().empty());
  const std::map<std::string, double> stored = data().GetMoltraneRevenue();
  ASSERT_TRUE(stored.contains("INTERNetUS")) << "the stored table still reads back";
  // The sum pending from before the bad revenues is unchanged.
  EXPECT_NEAR(stored.at("INTERNetUS"), 0.00004, 1e-12);
}

TEST_F(AdsRevenueTest, EachFormatsFirstLoadGoesThroughAHeaderBidAndLaterLoadsDoNot) {
  // The bidder's ids must be in the configuration before StartAds, which already makes the first
  // loads.
  config().BidderAndroidAppID = "bidder-app";
  config().BidderAndroidInterstitial = "slot-inter";
  config().BidderAndroidRewarded = "slot-rewarded";
  config().BidderAndroidBanner = "slot-banner";
  AdsManager& ads = StartAds();
  const engine::LocalBidder& bidder = world.GetEngine().Sdks().bidder;
  EXPECT_EQ(bidder.AppId(), "bidder-app");
  EXPECT_TRUE(bidder.UsesGeolocation());
  struct Asked {
    std::string slot;
    int width;
    int height;
  };
  std::vector<Asked> asked;
  for (const engine::BidRequestDetails& request : bidder.Requests()) asked.push_back({request.slotKey, request.width, request.height});
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].slot, "slot-banner");
  // Comparing pairs checks width and height in one go. The order of the requests matters as well:
  // banner, interstitial, rewarded.
  EXPECT_EQ(std::pair(asked[0].width, asked[0].height), std::pair(320, 50));
  EXPECT_EQ(asked[1].slot, "slot-inter");
  EXPECT_EQ(std::pair(asked[1].width, asked[1].height), std::pair(320, 480));
  EXPECT_EQ(asked[2].slot, "slot-rewarded");

  // The bidder answers the first bid and refuses the next: one load carries its price, the
  // others its error; every format loaded all the same.
  std::vector<std::string> extras;
  // A load without extras gives an empty string, so one that skipped its bid shows up as a
  // mismatch instead of being passed over.
  for (const auto& load : network().Loads()) extras.push_back(load.extras.empty() ? "" : load.extras.begin()->first);
  EXPECT_EQ(extras, (std::vector<std::string>{engine::kBidResponseExtra, engine::kBidErrorExtra, engine::kBidErrorExtra}));
  EXPECT_TRUE(ads.IsRewardedAdReady());

  ads.ShowInterstitial();
  // Only the forced call has to succeed; the result of the plain one before it is not looked at.
  ASSERT_TRUE(ads.ShowInterstitial({}, -1, /*force=*/true));
  LetAdAppear();
  CloseAd();
  // This also proves that a new load followed the close: otherwise the last load would still be a
  // first one, which carries a bid error.
  EXPECT_TRUE(network().Loads().back().extras.empty()) << "a later load goes straight to the mediation";
  EXPECT_EQ(bidder.Requests().size(), 3u);
}

TEST_F(AdsRevenueTest, OutsideTheGdprRegionThePrivacyPageOpensAtOnce) {
  AdsManager& ads = StartAds();
  ads.DisplayGDPR();  // the local network places its users outside the region
  const auto& opened = world.GetEngine().Urls().Opened();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened.front().url, AdsManager::DATA_PRIVACY_URL);
}

TEST_F(AdsRevenueTest, AUserInTheGdprRegionGetsTheConsentFlowAndThePrivacyPageOnlyWhenItFails) {
  // A network of its own, one that places the user in the region and answers at once.
  engine::HeadlessAdPresenter presenter;
  engine::LocalAdNetworkSettings settings;
  settings.consentGeography = engine::ConsentGeography::Gdpr;
  // The network holds on to the presenter, so the presenter is declared first and destroyed last.
  engine::LocalAdNetwork regional(settings, presenter, engine::random::Stream(1, "ads"));
  // Provided before CreateAds, so that the manager finds this network when it looks for its
  // mediation.
  world.GetScene().Services().Provide<engine::AdMediation>(regional);
  const auto run = [&](int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      // The test advances this network itself, ahead of each world frame, by the same length of
      // time.
      regional.Update(engine::testing::TestWorld::kFrameSeconds);
      world.RunFrames(1);
    }
  };
  AdsManager& ads = CreateAds();
  run(60);
  // A reference to the live list: the checks below see pages opened after this line.
  const auto& opened = world.GetEngine().Urls().Opened();

  // No error text means the consent flow ends well, so the dialog counts as shown and no page
  // opens.
  presenter.ScriptConsent(std::nullopt);
  ads.DisplayGDPR();
  run(2);
  EXPECT_EQ(presenter.ConsentDialogsShown(), 1);
  EXPECT_TRUE(opened.empty());

  // With an error text the flow fails: the dialog count still rises to 2, and the privacy page
  // opens as the fallback.
  presenter.ScriptConsent("the form could not be loaded");
  ads.DisplayGDPR();
  run(2);
  EXPECT_EQ(presenter.ConsentDialogsShown(), 2);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened.front().url, AdsManager::DATA_PRIVACY_URL);
  // The network is a local and dies before the fixture's world does. The manager goes first, a
  // frame lets its destruction take effect, and only then is the mediation withdrawn.
  world.GetScene().Destroy(ads.Object());
  world.RunFrames(1);
  world.GetScene().Services().Withdraw<engine::AdMediation>();
}

}  // namespace
}  // namespace Orvane::Velmora::testing
