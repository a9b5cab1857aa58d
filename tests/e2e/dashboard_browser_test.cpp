// The studio's dashboard in a real browser: seeded autoplay runs in two A/B groups upload
// their sessions to a collector, and headless Chromium loads the page it serves, writes
// screenshots at a laptop's and a phone's width, and hands back the page it drew.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "platform/app/engine.h"
#include "platform/prefs/prefs_store.h"
#include "services/core/a_data_manager.h"
#include "services/core/ov_data_manager.h"
#include "tests/support/shell.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"
#include "tools/collector/collector.h"

namespace engine::testing {

using Orvane::Collector;
using Orvane::CollectedSession;
namespace {

constexpr const char* kChromium = "/usr/bin/chromium";

// As the game itself names a group: the version prefix, then the configured sample.
struct SeededRun {
  const char* group;
  int seed;
};
constexpr SeededRun kRuns[] = {{"1-control", 1}, {"1-control", 2}, {"1-b", 3}, {"1-b", 4}};
constexpr int kLevels = 4;

std::string Chromium(const TempDir& dir, const std::string& arguments, const std::string& url) {
  // Chromium's sandbox cannot start as root; elsewhere it stays on.
  const std::string sandbox = geteuid() == 0 ? " --no-sandbox" : "";
  const ShellRun run = RunShell(std::string(kChromium) + " --headless --disable-gpu --disable-dev-shm-usage" + sandbox +
                                " --hide-scrollbars --user-data-dir=" + (dir / "chromium").string() + " " + arguments +
                                " '" + url + "' 2>/dev/null");
  EXPECT_EQ(run.exitCode, 0) << arguments;
  return run.output;
}

TEST(DashboardBrowserTest, ThePageShowsTheLevelsSeededRunsPlayedInTwoGroups) {
  if (!std::filesystem::exists(kChromium)) GTEST_SKIP() << "Chromium is not installed (tools/setup.sh installs it)";
  TestWorld world;
  TempDir dir;
  Collector collector({.dbPath = (dir / "collector.sqlite").string()});
  ASSERT_TRUE(collector.Start());
  const std::string url = "http://127.0.0.1:" + std::to_string(collector.Port());

  for (const SeededRun& run : kRuns) {
    const std::filesystem::path data = dir / ("run" + std::to_string(run.seed));
    std::filesystem::create_directories(data);
    // The group is in the data folder before the game starts, as a returning player's is.
    const auto prefs = PrefsStore::Open((data / Engine::kPrefsFileName).string());
    Orvane::ADataManager::UseStore(prefs.get());
    Orvane::ADataManager::SetString(Orvane::Velmora::OVDataManager::AB_PLAYER_SAMPLE, run.group);
    Orvane::ADataManager::UseStore(nullptr);
    const ShellRun game = RunShell(std::string(ORVANE_RUNNER_PATH) + " --headless --autoplay --levels " +
                                   std::to_string(kLevels) + " --seed " + std::to_string(run.seed) + " --data-dir " +
                                   data.string() + " --services-url " + url + "/v 2>&1");
    ASSERT_EQ(game.exitCode, 0) << game.output;
  }
  std::multiset<std::string> groups;
  for (const CollectedSession& session : collector.Sessions()) {
    groups.insert(nlohmann::json::parse(session.body).value("game_ab_testing", ""));
  }
  EXPECT_EQ(groups, (std::multiset<std::string>{"1-b", "1-b", "1-control", "1-control"}));

  const std::filesystem::path shots = ORVANE_SCREENSHOT_DIR;
  std::filesystem::create_directories(shots);
  for (const auto& [name, size] : {std::pair{"dashboard_laptop.png", "1280,2600"}, std::pair{"dashboard_phone.png", "390,5600"}}) {
    const std::filesystem::path shot = shots / name;
    std::filesystem::remove(shot);
    Chromium(dir, "--window-size=" + std::string(size) + " --screenshot=" + shot.string(), url + "/");
    ASSERT_TRUE(std::filesystem::exists(shot)) << shot;
    EXPECT_GT(std::filesystem::file_size(shot), 20'000u) << "a page with charts, not a blank one";
  }

  const std::string page = Chromium(dir, "--dump-dom", url + "/");
  const std::size_t funnel = page.find("<section id=\"funnel\">");
  ASSERT_NE(funnel, std::string::npos) << page.substr(0, 2000);
  const std::string section = page.substr(funnel, page.find("</section>", funnel) - funnel);
  for (int level = 1; level <= kLevels; ++level) {
    EXPECT_NE(section.find("<title>level " + std::to_string(level) + ", group 1-b: 2</title>"), std::string::npos)
        << "both group-b players started level " << level;
    EXPECT_NE(section.find("<title>level " + std::to_string(level) + ", group 1-control: 2</title>"), std::string::npos);
  }
  EXPECT_NE(section.find("group 1-control"), std::string::npos);
  // The figures a studio decides by are on the page as drawn, not only in the API.
  for (const char* figure : {"<section id=\"retention\">", "<th>arpdau</th>", "<section id=\"ab_results\">",
                             "<td>sessions</td><td>1-control</td><td>1</td><td>2</td>", "<section id=\"sample_ratio\">"}) {
    EXPECT_NE(page.find(figure), std::string::npos) << figure;
  }
}

}  // namespace
}  // namespace engine::testing
