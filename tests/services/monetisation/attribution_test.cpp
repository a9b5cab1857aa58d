// The attribution managers on the local SDKs: when the SDKs start, what waits for them, what
// the session's attribution record says, and the social SDK's hold on the game's time.

#include <string>

#include <gtest/gtest.h>

#include "platform/sdk/local_sdks.h"
#include "services/core/ov_data_manager.h"
#include "services/monetisation/attribution_sdk_manager.h"
#include "services/monetisation/mmp_manager.h"
#include "services/monetisation/social_sdk_manager.h"
#include "tests/services/monetisation/measurement_fixture.h"

namespace Orvane::Velmora::testing {
namespace {

// Runs the attribution managers against local SDKs whose journals record each call and event, so
// the tests check what was handed over by counting entries. StartServices runs a single frame,
// after which the attribution SDKs are still waiting; RunUntilStarted then runs frames until they
// are up. Tests of the waiting state act between the two. The accessors go through Live, which
// aborts on null, so they are for use after StartServices. The launches test builds its own
// engines instead, because it needs several runs over one data folder.
class AttributionTest : public MeasurementTest {
 protected:
  engine::LocalSdks& sdks() { return world.GetEngine().Sdks(); }
  const engine::EventJournal& journal() { return sdks().attribution.Journal(); }
  MmpManager& mmp() { return Live(root().mmpManager().Get()); }
  int Calls(const engine::EventJournal& of, const std::string& name) {
    int count = 0;
    // Adds one for each match. Calls and events share the journal, so the kind is compared as well
    // as the name.
    for (const engine::JournalEntry& entry : of.Entries()) count += entry.kind == engine::JournalKind::Call && entry.name == name;
    return count;
  }
  // Until the ads manager has seen mediation ready and started the attribution SDKs.
  bool RunUntilStarted() {
    // Gives up after five seconds of real time and returns false, so callers assert the result.
    return RunUntil([&] { return mmp().IsInit(); });
  }
};

TEST_F(AttributionTest, MilestonesReachedBeforeTheStartWaitAndAreMarkedSentOnlyOnceHandedOver) {
  StartServices();
  ASSERT_FALSE(mmp().IsInit()) << "mediation is not ready in the first frame";
  OVDataManager& data = Live(root().dataManager().Get());
  // The tenth increment reaches the milestone while the attribution SDK is not yet started.
  for (int i = 0; i < 10; ++i) data.IncrementInterstitialsNb();
  EXPECT_FALSE(data.IsMmpEventSent("10_interstitials_watched"));
  EXPECT_EQ(sdks().appAnalytics.Journal().CountEvents("ov_10_interstitials_watched"), 1) << "the copy goes at once";

  ASSERT_TRUE(RunUntilStarted());
  // The start hands over the waiting milestone exactly once, and only now is it marked as sent.
  EXPECT_EQ(journal().CountEvents("10_interstitials_watched"), 1);
  EXPECT_TRUE(data.IsMmpEventSent("10_interstitials_watched"));
  // Once started, events go straight through.
  mmp().SendEvent("custom");
  EXPECT_EQ(journal().CountEvents("custom"), 1);
}

TEST_F(AttributionTest, TheStartedSdkFillsTheSessionsAttributionAndRestartsWithoutResubscribing) {
  StartServices();
  ASSERT_TRUE(RunUntilStarted());
  world.RunFrames(2);  // the deep link answers a frame later
  EXPECT_EQ(sdks().attribution.CustomerUserId(), OVConfig::deviceKey());
  // Kept as a reference to the shared object, so that its address can be compared after the
  // pauses.
  const AttributionData& record = *analytics().GetSession().attribution;
  EXPECT_TRUE(record.is_init);
  EXPECT_TRUE(record.is_first_session);
  EXPECT_FALSE(record.campaign_name.has_value()) << "an organic install names no campaign";

  for (int i = 0; i < 2; ++i) {
    world.GetScene().SendApplicationPause(true);
    world.GetScene().SendApplicationPause(false);
  }
  // One start plus two returns from pause make three connects, while the revenue subscription
  // stays at one; subscribing on each return would give 3.
  EXPECT_EQ(Calls(journal(), "connect"), 3) << "started again on each return";
  EXPECT_EQ(Calls(journal(), "subscribe_ad_revenue"), 1);
  EXPECT_EQ(analytics().GetSession().attribution.get(), &record) << "every session shares the one record";
}

// Launches of one installation: only the first is the first session, for the deep link as for
// the session's own flag.
TEST(AttributionLaunchesTest, OnlyTheFirstLaunchSinceInstallationIsTheFirstSession) {
  // Outside the loop on purpose: the three engines share this folder, which makes them launches of
  // one installation.
  engine::testing::TempDir data;
  engine::LogCapture logs;
  engine::log::SetConsole(false);
  engine::log::AddSink(logs);
  engine::EngineSettings settings;
  settings.contentRoot = engine::testing::RepositoryContent();
  settings.dataDir = data.Path();
  settings.logToFile = false;
  settings.launchBrowser = false;
  for (int launch = 1; launch <= 3; ++launch) {
    engine::Engine engine(settings);
    Velmora::StartServices(engine.GetScene());
    // Asked before the first frame too, when the manager or the session's record may not be there
    // yet, hence the null checks.
    const auto delivered = [] {
      AnalyticsManager* analytics = Live(OVManager::instance()).analyticsManager().Get();
      return analytics && analytics->GetSession().attribution && analytics->GetSession().attribution->is_init;
    };
    // At most 200 frames of 0.25 s, 50 s of game time; it stops as soon as the record is filled.
    for (int frame = 0; frame < 200 && !delivered(); ++frame) engine.RunFrame(0.25);
    ASSERT_TRUE(delivered()) << "launch " << launch;
    const SessionData& session = Live(OVManager::instance()->analyticsManager().Get()).GetSession();
    EXPECT_EQ(session.attribution->is_first_session, launch == 1) << "launch " << launch;
    EXPECT_EQ(session.attribution->is_first_session, OVManager::instance()->IsFirstTimeAppLaunched())
        << "launch " << launch << ": the session's is_first says the same at its end";
    // This run has to end before the next engine opens the same folder.
    engine.Quit();
  }
  engine::log::RemoveSink(logs);
}

TEST_F(AttributionTest, DeepLinkValuesFillTheirMembersAndClicksReadTrueInAnyCase) {
  StartServices();
  AttributionSdkManager& manager = Live(mmp().attributionSdkManager.Get());
  // Called directly, without waiting for the SDK to start. "TRUE" reads as true whatever its case,
  // while "yes" reads as false. is_init is not among the values, yet is true afterwards.
  manager.DeferredDeeplinkCallback({{"campaign_name", "spring"}, {"referrer", "ref"},
                                    {AttributionSdkManager::kClickedLinkKey, "TRUE"}, {"is_first_session", "yes"}});
  const AttributionData& record = *manager.attributionData;
  // Comparing the whole text also pins the order of the members and that those without a value are
  // written as null.
  EXPECT_EQ(nlohmann::ordered_json(record).dump(),
            R"({"is_init":true,"advertising_id":null,"ad_network":null,"campaign_id":null,"campaign_name":"spring",)"
            R"("site_id":null,"referrer":"ref","deferred_deeplink_url":null,"clicked_attribution_link":true,)"
            R"("is_first_session":false})");
}

TEST_F(AttributionTest, TheSocialSdkStartsAndGivesBackTheTimeScaleItFoundWhenItsScreensClose) {
  StartServices();
  world.RunFrames(2);
  EXPECT_EQ(sdks().social.Journal().CountEvents("activate_app"), 1);
  EXPECT_TRUE(sdks().appAnalytics.CollectionEnabled());

  // With the scale already 0, closing the screen must leave it at 0. Code that simply set 1 on
  // closing would pass the second round below but fail here.
  world.GetClock().SetTimeScale(0.0f);  // as a full-screen ad holds it
  // False means the game is hidden by a social screen, true that it is back. Each change is
  // followed by a frame before the scale is read.
  sdks().social.CoverGame(false);
  world.RunFrames(1);
  sdks().social.CoverGame(true);
  world.RunFrames(1);
  EXPECT_EQ(world.GetClock().TimeScale(), 0.0f);
  // Second round, from a running game: covering takes the scale from 1 to 0, and uncovering brings
  // back 1, not the 0 found in the first round.
  world.GetClock().SetTimeScale(1.0f);
  sdks().social.CoverGame(false);
  world.RunFrames(1);
  EXPECT_EQ(world.GetClock().TimeScale(), 0.0f);
  sdks().social.CoverGame(true);
  world.RunFrames(1);
  EXPECT_EQ(world.GetClock().TimeScale(), 1.0f);
}

}  // namespace
}  // namespace Orvane::Velmora::testing
