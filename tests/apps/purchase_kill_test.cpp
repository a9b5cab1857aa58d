// The game killed at random moments while it buys upgrades, and launched again: whenever the
// kill comes, the saved coins and the saved upgrade levels agree, because the coins a purchase
// takes and the level it buys are one commit.
//
// The script keeps the books exact. Its one map has its doors past the finish, so each level
// offers their powers for upgrade but the runner never takes one, and a win breaks no wall and
// pays nothing; its configuration has no ad units, so no level comes from a rewarded video; the
// rating prompt was answered before. Coins then change only by purchases: the balance plus the
// prices of the levels held is the starting balance, at every moment the file can be left in.
// And a level the log says was won is a level the save has passed, since the line waits for it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/data_manager.h"
#include "game/core/level_power.h"
#include "game/menus/menu_upgrade.h"
#include "platform/app/engine.h"
#include "platform/prefs/prefs_store.h"
#include "services/core/a_data_manager.h"
#include "services/ui/ov_rate_popup.h"
#include "tests/apps/runner_launch.h"
#include "tests/support/temp_dir.h"

namespace Orvane {
namespace {

namespace fs = std::filesystem;
using engine::testing::TempDir;
using launch::Launch;
using launch::Lines;
using launch::Outcome;
using launch::Write;

constexpr int kKills = 100;
// Enough for every level of the three powers offered, bought cheapest first.
constexpr int kStartingCoins = 60000;
constexpr int kLevelsOffered = 3 * LevelPower::kMaxLevel;

constexpr const char* kMap = R"({"name": "DoorsPastTheFinish", "components": [{"type": "Map"}], "children": [
  {"name": "Ground", "position": [0, -0.5, 15], "scale": [8, 1, 50], "components": [{"type": "Ground"}, {"type": "BoxCollider"}]},
  {"template": "Templates/Level/EndRow", "name": "End", "position": [0, 0, 25]},
  {"template": "Templates/Level/Door", "name": "Time Door", "position": [-2, 0, 60], "components": [{"type": "Door", "_power": 1}]},
  {"template": "Templates/Level/Door", "name": "Reality Door", "position": [0, 0, 60], "components": [{"type": "Door", "_power": 2}]},
  {"template": "Templates/Level/Door", "name": "Space Door", "position": [2, 0, 60], "components": [{"type": "Door", "_power": 3}]}
]})";

// The shipped content with that map alone and a configuration without ad units.
class PurchaseContent {
 public:
  PurchaseContent() {
    const fs::path shipped = ORVANE_SOURCE_CONTENT;
    for (const auto& entry : fs::directory_iterator(shipped)) {
      const fs::path name = entry.path().filename();
      if (name != "Maps" && name != "OVConfigData.json") fs::create_directory_symlink(entry.path(), dir_ / name);
    }
    Write(dir_ / "Maps" / "Map0.json", kMap);
    nlohmann::json config = nlohmann::json::parse(std::ifstream(shipped / "OVConfigData.json"));
    for (const char* unit : {"IosInterstitial", "IosRewarded", "IosBanner", "AndroidInterstitial", "AndroidRewarded",
                             "AndroidBanner"}) {
      config[unit] = "";
    }
    Write(dir_ / "OVConfigData.json", config.dump());
  }
  std::string Path() const { return dir_.Path().string(); }

 private:
  TempDir dir_;
};

// A fresh save: the starting coins, and the rating prompt already answered (its reward would
// be coins from outside the books).
void Seed(const fs::path& data) {
  fs::remove_all(data);
  auto store = engine::PrefsStore::Open((data / engine::Engine::kPrefsFileName).string());
  ASSERT_NE(store, nullptr);
  store->SetInt(ADataManager::GetKey(DataManager::COINS), kStartingCoins);
  store->SetInt(ADataManager::GetKey(Velmora::OVRatePopup::RATE_POPUP_DONE), 1);
}

struct Books {
  int coins = 0;
  int level = DataManager::DEFAULT_LEVEL;
  std::vector<LevelPower> levels;

  int LevelsHeld() const {
    return std::accumulate(levels.begin(), levels.end(), 0,
                           [](int sum, const LevelPower& entry) { return sum + entry.level; });
  }
  // What the levels held cost, each bought for the price of the level it was raised from.
  int PaidFor() const {
    const std::array<int, LevelPower::kMaxLevel> prices = MenuUpgrade{}.priceUpgrade;
    int paid = 0;
    for (const LevelPower& entry : levels) paid = std::accumulate(prices.begin(), prices.begin() + entry.level, paid);
    return paid;
  }
};

// The coins and upgrade levels of the save, as a relaunch with --dump-prefs prints them.
Books Dumped(const fs::path& data) {
  const Outcome dump = Launch({"--data-dir", data.string(), "--dump-prefs"});
  EXPECT_EQ(dump.exitCode, 0) << dump.err;
  Books books;
  const std::string coins = ADataManager::GetKey(DataManager::COINS) + "\tint\t";
  const std::string levels = ADataManager::GetKey(DataManager::LEVELSTONE) + "\tstring\t";
  const std::string level = ADataManager::GetKey(DataManager::LEVEL) + "\tint\t";
  for (const std::string& line : Lines(dump.out)) {
    if (line.starts_with(coins)) books.coins = std::stoi(line.substr(coins.size()));
    if (line.starts_with(level)) books.level = std::stoi(line.substr(level.size()));
    if (line.starts_with(levels)) {
      books.levels = nlohmann::json::parse(line.substr(levels.size())).get<std::vector<LevelPower>>();
    }
  }
  return books;
}

// The highest level the run's log says was won; 0 for none.
int LoggedWon(const fs::path& data) {
  std::ifstream log(data / engine::Engine::kLogFileName);
  int won = 0;
  const std::string prefix = "[Game] level ";
  for (std::string line; std::getline(log, line);) {
    const size_t at = line.find(prefix);
    if (at == std::string::npos || line.find(" won on map ") == std::string::npos) continue;
    won = std::max(won, std::stoi(line.substr(at + prefix.size())));
  }
  return won;
}

std::vector<std::string> PlayOneLevel(const std::string& content, const fs::path& data, int seed) {
  return {"--headless", "--autoplay", "--levels", "1", "--seed", std::to_string(seed),
          "--content", content, "--data-dir", data.string()};
}

TEST(PurchaseKillTest, CoinsAndUpgradesAgreeWhereverTheGameIsKilled) {
  const PurchaseContent content;
  const TempDir folder;
  const fs::path data = folder / "data";
  const fs::path journal = data / (std::string(engine::Engine::kPrefsFileName) + "-wal");

  // One run left alone buys every level offered; what it adds to the save's journal is the span
  // the kills fall in.
  Seed(data);
  const launch::Killed whole = launch::KillAfterGrowth(PlayOneLevel(content.Path(), data, 1), journal,
                                                       std::numeric_limits<std::uintmax_t>::max(), {});
  ASSERT_FALSE(whole.killed);
  const Books bought = Dumped(data);
  ASSERT_EQ(bought.LevelsHeld(), kLevelsOffered);
  ASSERT_EQ(bought.coins + bought.PaidFor(), kStartingCoins);

  // A kill comes once the journal has grown by a length drawn from the whole run's, and a moment
  // later: a clock alone would mostly fall in the start-up, most of a run, and seldom in the
  // microseconds between two commits.
  std::mt19937 random(27);
  std::uniform_int_distribution<std::uintmax_t> growth(1, whole.grown);
  std::uniform_int_distribution<int> micros(0, 300);
  int kills = 0;
  int runs = 0;
  int leftMidway = 0;  // kills that left some purchases saved and some still to make
  Seed(data);
  while (kills < kKills) {
    ASSERT_LT(runs, 10 * kKills) << "the runs keep ending before their kill";
    const std::uintmax_t bytes = growth(random);
    const std::chrono::microseconds after(micros(random));
    if (launch::KillAfterGrowth(PlayOneLevel(content.Path(), data, ++runs), journal, bytes, after).killed) ++kills;
    const Books books = Dumped(data);
    EXPECT_GT(books.level, LoggedWon(data)) << "run " << runs << " said it won a level its save does not hold";
    ASSERT_EQ(books.coins + books.PaidFor(), kStartingCoins)
        << "run " << runs << ", killed " << after.count() << " us after the journal grew by " << bytes << " bytes: "
        << books.coins << " coins and " << books.LevelsHeld() << " levels held";
    const int held = books.LevelsHeld();
    if (held > 0 && held < kLevelsOffered) ++leftMidway;
    // Everything bought: a fresh save for the next runs to buy again.
    if (held == kLevelsOffered) Seed(data);
  }
  // How many kills fell among the purchases depends on the machine's speed: a figure, not a check.
  std::printf("%d kills in %d runs (a whole run grows the journal by %ju bytes), %d left between two purchases\n",
              kills, runs, whole.grown, leftMidway);
}

}  // namespace
}  // namespace Orvane
