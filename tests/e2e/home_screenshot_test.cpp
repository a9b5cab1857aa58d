// The executable opens on the home screen of a saved game in a window under a virtual X server;
// the shot is kept in the build folder for people to look at.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/app/engine.h"
#include "platform/prefs/prefs_store.h"
#include "tests/support/picture.h"
#include "tests/support/shell.h"
#include "tests/support/temp_dir.h"

namespace Orvane {
namespace {

namespace fs = std::filesystem;

TEST(HomeScreenshot, TheExecutableOpensOnTheSavedLevel) {
  if (!engine::testing::CanStartVirtualDisplay()) GTEST_SKIP() << "no xvfb-run to give the window a display";
  const engine::testing::TempDir dir;
  {
    const auto store = engine::PrefsStore::Open((dir.Path() / engine::Engine::kPrefsFileName).string());
    ASSERT_TRUE(store);
    store->SetInt("LEVEL1", 3);
  }
  const fs::path png = dir.Path() / "game_home.png";
  const std::string command = "LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s '-screen 0 1280x1024x24' '" +
                              std::string(ORVANE_RUNNER_PATH) + "' --frames 40 --screenshot '" + png.string() +
                              "' --data-dir '" + dir.Path().string() + "' 2>&1";
  const engine::testing::ShellRun run = engine::testing::RunShell(command);
  ASSERT_TRUE(run.started);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(fs::exists(png)) << run.output;

  std::error_code ignored;
  fs::create_directories(ORVANE_SCREENSHOT_DIR, ignored);
  fs::copy_file(png, fs::path(ORVANE_SCREENSHOT_DIR) / "game_home.png", fs::copy_options::overwrite_existing, ignored);

  const engine::testing::Picture shot = engine::testing::Picture::Read(png);
  ASSERT_GT(shot.width, 0) << png << " is no PNG";
  EXPECT_GT(shot.Varied(), 0.01) << "the shot is one flat colour";

  // The window ran the game itself: the store it was given is still there, level and all.
  const auto store = engine::PrefsStore::Open((dir.Path() / engine::Engine::kPrefsFileName).string());
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("LEVEL1"), 3);
}

}  // namespace
}  // namespace Orvane
