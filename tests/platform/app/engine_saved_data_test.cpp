// The engine's frames and the data folder's writer: a frame never waits for a commit, a report
// comes at the start of a frame after its commit, and a clean exit commits and reports
// everything first.

#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "platform/app/engine.h"
#include "platform/prefs/prefs_store.h"
#include "tests/support/test_world.h"

namespace engine {
namespace {

// Blocks until everything handed to `writer` before it is done, without delivering reports.
void WaitForCommits(SavedDataWriter& writer) {
  std::promise<void> done;
  writer.Hand([&done] { done.set_value(); });
  done.get_future().wait();
}

TEST(EngineSavedDataTest, FramesRunWhileTheWriterIsStuckAndTheReportComesAtAFrameAfterItsCommit) {
  testing::TestWorld world;
  Engine& engine = world.GetEngine();
  std::promise<void> release;
  engine.SavedData().Hand([released = release.get_future().share()] { released.wait(); });

  int reports = 0;
  engine.Prefs()->SetInt("level", 2);
  engine.Prefs()->WhenSaved([&] { ++reports; });
  world.RunFrames(30);
  EXPECT_EQ(reports, 0);
  EXPECT_EQ(engine.Prefs()->GetInt("level"), 2);

  release.set_value();
  WaitForCommits(engine.SavedData());
  EXPECT_EQ(reports, 0) << "a report is said on the frame thread, never from the writer";
  world.RunFrames(1);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(PrefsStore::Open(engine.Prefs()->Path(), PrefsAccess::ReadOnly)->GetInt("level"), 2);
}

TEST(EngineSavedDataTest, ACleanExitCommitsAndReportsEverythingHandedOver) {
  testing::TempDir data;
  int reports = 0;
  {
    EngineSettings settings;
    settings.contentRoot = testing::RepositoryContent();
    settings.dataDir = data.Path();
    settings.logToFile = false;
    Engine engine(settings);
    for (int level = 1; level <= 300; ++level) engine.Prefs()->SetInt("level", level);
    engine.Prefs()->WhenSaved([&] { ++reports; });
  }
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(PrefsStore::Open((data / Engine::kPrefsFileName).string())->GetInt("level"), 300);
}

}  // namespace
}  // namespace engine
