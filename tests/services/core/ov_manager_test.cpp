/*
 * Covers the life of the services root: being created once, surviving scene changes, counting
 * launches and bracketing levels. A level runs from OnGameStarted to OnGameFinished, and the end
 * passes its data as JSON to analytics, while the data manager counts the game and sends won
 * milestones through the attribution manager. The launch count and first-launch time come from the
 * preference store, so tests that need a given count write it before the root comes up.
 */
#include "services/core/ov_manager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/data/instantiate.h"
#include "services/core/a_data_manager.h"
#include "services/core/ov_bootstrapper.h"
#include "services/core/ov_data_manager.h"
#include "services/core/push_notification_manager.h"
#include "tests/services/core/core_fixture.h"
#include "tests/support/temp_dir.h"

namespace Orvane::Velmora {
namespace {

using engine::testing::TestWorld;

// Objects already marked for destruction are skipped, since a duplicate root may still be listed
// in the scene while it waits to be removed. The bool is added as 0 or 1.
int RootsNamed(const engine::Scene& scene, const std::string& name) {
  int count = 0;
  for (int i = 0; i < scene.RootCount(); ++i) count += scene.Root(i).Name() == name && !scene.Root(i).IsBeingDestroyed();
  return count;
}

TEST(OVBootstrapperTest, OneRootSurvivesSceneChangesWithEveryCoreManagerRegistered) {
  const testing::CoreContent content;
  TestWorld world(content.Path());
  // The second call must find the root made by the first. Together with the template copy below,
  // that makes three chances for a duplicate, and one root and one "Initialize !" line are
  // expected at the end.
  OVBootstrapper::ExecuteOVManager(world.GetScene());
  OVBootstrapper::ExecuteOVManager(world.GetScene());
  // A second copy of the template, as a scene that carries one would make.
  const auto rootTemplate = world.GetResources().Load<engine::Template>("OVManager");
  ASSERT_TRUE(rootTemplate) << (world.Logs().Lines().empty() ? "" : world.Logs().Lines().back().text);
  engine::Instantiate(world.GetScene(), *rootTemplate);
  ASSERT_TRUE(world.GetEngine().LoadScene("Scenes/Main"));
  world.RunFrames(2);

  EXPECT_EQ(RootsNamed(world.GetScene(), "OVManager"), 1);
  OVManager* root = OVManager::instance();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(BaseManager::ovManager(), root);
  EXPECT_EQ(world.Logs().Count("[Velmora] OVManager : Initialize !"), 1);
  // The copy that removed itself must not have taken the first root's registrations with it.
  OVDataManager* data = root->dataManager().Get();
  ASSERT_NE(data, nullptr);
  // The data manager must sit on the same object as the surviving root. A pointer that is merely
  // not null could still belong to the copy.
  EXPECT_EQ(&data->Object(), &root->Object());
  PushNotificationManager* push = root->pushNotificationManager().Get();
  ASSERT_NE(push, nullptr);
  EXPECT_EQ(push->GetStatus(), "");
  EXPECT_EQ(root->GetPlayerLaunchCount(), 1);
  EXPECT_TRUE(root->IsFirstTimeAppLaunched());
  EXPECT_EQ(root->ovConfig()->gameOvId, "orvane-runner-local");
  // Managers of the folders above are not in this template yet.
  EXPECT_FALSE(root->soundManager().GetHandle());
  EXPECT_FALSE(root->mmpManager().GetHandle());
}

// Two runs of the game on the same data folder: the counter and the first-launch time are in
// the real store file.
TEST(OVBootstrapperTest, LaunchCountAndFirstLaunchTimeCarryAcrossRuns) {
  const testing::CoreContent content;
  engine::testing::TempDir data;
  engine::LogCapture logs;
  engine::log::SetConsole(false);
  engine::log::AddSink(logs);
  engine::EngineSettings settings;
  settings.contentRoot = content.Path();
  settings.dataDir = data.Path();
  settings.logToFile = false;
  settings.launchBrowser = false;

  int firstTimestamp = 0;
  for (int run = 1; run <= 2; ++run) {
    // The engine lives inside the loop body, so the first run is fully torn down before the second
    // opens the same data folder. Launch 2 can then read its count and timestamp only from what
    // was written there.
    engine::Engine engine(settings);
    OVBootstrapper::ExecuteOVManager(engine.GetScene());
    engine.RunFrame(1.0 / 60.0);
    ASSERT_NE(OVManager::instance(), nullptr);
    EXPECT_EQ(OVManager::instance()->GetPlayerLaunchCount(), run);
    EXPECT_EQ(OVManager::instance()->IsFirstTimeAppLaunched(), run == 1);
    const int timestamp = ADataManager::GetInt(OVDataManager::TIMESTAMP);
    if (run == 1) firstTimestamp = timestamp;
    EXPECT_GT(timestamp, 1'600'000'000);
    EXPECT_EQ(timestamp, firstTimestamp);
    engine.Quit();
  }
  // With the last engine gone, the static root pointer and the static store pointer must both be
  // cleared, or later tests in this process would see dangling ones.
  EXPECT_EQ(OVManager::instance(), nullptr);
  EXPECT_EQ(ADataManager::Store(), nullptr);
  engine::log::RemoveSink(logs);
}

TEST(OVManagerTest, TwentiethLaunchSendsItsAttributionEventOnceTheSdksStart) {
  struct Case {
    int launchesBefore;
    int expectedSends;
  };
  // The launch in progress is added to the stored count: 18 becomes 19 and sends nothing, 19
  // becomes 20 and sends once, 20 becomes 21 and has passed the mark.
  for (const Case c : {Case{18, 0}, Case{19, 1}, Case{20, 0}}) {
    SCOPED_TRACE(c.launchesBefore);
    TestWorld world;
    // This has to be written before BringUpRoot, because the root counts the launch as it comes
    // up.
    world.GetEngine().Prefs()->SetInt("OV_PLAYER_LAUNCH_COUNT1", c.launchesBefore);
    OVManager& root = testing::BringUpRoot(world);
    MmpManager* mmp = root.mmpManager().Get();
    ASSERT_NE(mmp, nullptr);
    EXPECT_TRUE(mmp->sent.empty());
    mmp->Init();
    mmp->Init();  // a restart of the attribution SDKs does not count the launch again
    EXPECT_EQ(std::count(mmp->sent.begin(), mmp->sent.end(), "20_game_launch"), c.expectedSends);
  }
}

// Sample end-of-level data. The macro names the members to write, and they appear in the JSON
// under those names: {"outcome":"clean","stars":3}.
struct EndRecord {
  std::string outcome;
  int stars = 0;
  OV_JSON_RECORD(EndRecord, outcome, stars)
};

TEST(OVManagerTest, LevelBracketIgnoresUnbalancedReportsAndSendsTheEndRecordAsJson) {
  TestWorld world;
  OVManager& root = testing::BringUpRoot(world);
  AnalyticsManager* analyticsManager = root.analyticsManager().Get();
  OVDataManager* dataManager = root.dataManager().Get();
  MmpManager* mmp = root.mmpManager().Get();
  ASSERT_TRUE(analyticsManager && dataManager && mmp);
  AnalyticsManager& analytics = *analyticsManager;
  OVDataManager& data = *dataManager;

  root.OnGameFinished(false);  // an end without a start
  EXPECT_TRUE(analytics.finished.empty());

  root.OnGameStarted(3);
  // The second start is dropped whole: the level stays 3 and analytics sees one start. The level
  // number also outlives the end of the game, so it can still be read afterwards.
  root.OnGameStarted(4);  // a second start without an end
  EXPECT_TRUE(root.HasGameStarted());
  EXPECT_EQ(root.currentLevel(), 3);
  root.OnGameFinished(true, EndRecord{"clean", 3});
  EXPECT_FALSE(root.HasGameStarted());
  EXPECT_EQ(root.currentLevel(), 3);
  EXPECT_EQ(analytics.started, std::vector<int>{3});
  EXPECT_EQ(data.GetPlayerGameCount(), 1);

  root.OnGameStarted(5);
  root.OnGameFinished(false);
  root.OnGameStarted(6);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  root.OnGameFinished(true, 3.5);
#pragma GCC diagnostic pop
  root.OnGameStarted(7);
  // Not UTF-8: the record cannot be written, and the end is still reported.
  root.OnGameFinished(true, EndRecord{"\xff\xfe", 1});

  // The four ends belong to levels 3, 5, 6 and 7. The early end without a start left no entry, so
  // index 0 is level 3.
  ASSERT_EQ(analytics.finished.size(), 4u);
  EXPECT_EQ(analytics.finished[0].data, R"({"outcome":"clean","stars":3})");
  // An end without data and an end whose record cannot be written both report an empty object, so
  // analytics receives valid JSON in either case. Only the second one logs a line.
  EXPECT_EQ(analytics.finished[1].data, "{}");
  EXPECT_FALSE(analytics.finished[1].win);
  EXPECT_EQ(analytics.finished[2].data, R"({"score":3.5})");
  EXPECT_EQ(analytics.finished[3].data, "{}");
  EXPECT_EQ(world.Logs().Count("Could not generate Json from the data given at the end of level 7"), 1);
  EXPECT_EQ(data.GetPlayerGameCount(), 4);
  // Levels 3 and 7 won: their milestones went through the attribution manager.
  EXPECT_EQ(mmp->sent, (std::vector<std::string>{"3_level_reached", "7_level_reached"}));
}

TEST(OVManagerTest, ObsoleteScoreIsWrittenAsTheShortestDecimalOfTheFloat) {
  TestWorld world;
  OVManager& root = testing::BringUpRoot(world);
  AnalyticsManager* analytics = root.analyticsManager().Get();
  ASSERT_TRUE(analytics);
  // A float widened to double would print its rounding error, 0.1f as 0.10000000149011612. The
  // expected texts are the fewest digits that give the same float back, so a third needs eight
  // digits, and a whole number keeps its ".0".
  const struct {
    float score;
    const char* json;
  } cases[] = {{0.1f, R"({"score":0.1})"}, {12.5f, R"({"score":12.5})"}, {1.0f / 3, R"({"score":0.33333334})"},
               {-7.0f, R"({"score":-7.0})"}};
  for (const auto& c : cases) {
    // Each score needs a start of its own, because an end without one is ignored and back() would
    // still show the previous case.
    root.OnGameStarted(1);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    root.OnGameFinished(true, c.score);
#pragma GCC diagnostic pop
    ASSERT_FALSE(analytics->finished.empty());
    EXPECT_EQ(analytics->finished.back().data, c.json);
  }
}

TEST(OVManagerTest, ReleaseBuildClearsTheOptionalLogsOfItsOwnCopy) {
  TestWorld world;
  OVManager& root = testing::BringUpRoot(world);
  // Test builds are excluded because the clearing checked below is expected of release builds
  // only.
  if (OVManager::IsTestBuild(world.GetEngine().Device().Build())) {
    GTEST_SKIP() << "this check needs a release build of the tests (the sanitizer build is a debug one)";
  }
  // The asset is fetched again from the same resources and still has ABDebugLog set. That shows
  // the root cleared a copy and left the shared asset alone.
  const auto asset = OVConfig::Create(world.GetResources());
  ASSERT_TRUE(asset);
  EXPECT_TRUE(asset->ABDebugLog);
  EXPECT_FALSE(root.ovConfig()->ABDebugLog);
  EXPECT_EQ(root.ovConfig()->activeLogs, OVLogCategories::None);

  engine::BuildFacts developer;
  developer.developerBuild = true;
  EXPECT_TRUE(OVManager::IsTestBuild(developer));
}

}  // namespace
}  // namespace Orvane::Velmora
