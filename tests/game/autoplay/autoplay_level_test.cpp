// The autoplayer on a level built like the real ones: a pair of doors, moving obstacles from the
// shipped templates, the end row. The content is the repository's with this one map in place of
// the shipped maps.

#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "game/autoplay/autoplayer.h"
#include "game/core/data_manager.h"
#include "game/core/game.h"
#include "platform/audio/audio_device.h"
#include "services/services_startup.h"
#include "tests/game/core/game_core_fixture.h"

namespace Orvane::testing {
namespace {

namespace fs = std::filesystem;
using Outcome = AutoplayAttempt::Outcome;

constexpr const char* kMap = R"({"name": "Map0", "components": [{"type": "Map"}], "children": [
  {"name": "Ground", "position": [0, -0.5, 60], "scale": [8, 1, 140], "components": [{"type": "Ground"}, {"type": "BoxCollider"}]},
  {"template": "Templates/Level/DoorPair", "name": "Doors", "position": [0, 0, 20]},
  {"template": "Templates/Level/SlidingWall", "name": "Sliding Wall", "position": [0, 0, 42]},
  {"template": "Templates/Level/Hammer", "name": "Hammer", "position": [0, 0, 56]},
  {"template": "Templates/Level/Saw", "name": "Saw", "position": [0, 0, 70]},
  {"template": "Templates/Level/Crate", "name": "Crate", "position": [1.5, 0, 84]},
  {"template": "Templates/Level/EndRow", "name": "End", "position": [0, 0, 100]}
]})";

// The repository's content, every folder linked, with Maps/ of this test's own.
class OneMapContent {
 public:
  OneMapContent() {
    for (const fs::directory_entry& entry : fs::directory_iterator(engine::testing::RepositoryContent())) {
      if (entry.path().filename() != "Maps") fs::create_directory_symlink(entry.path(), dir_ / entry.path().filename());
    }
    fs::create_directories(dir_ / "Maps");
    std::ofstream(dir_ / "Maps" / "Map0.json") << kMap;
  }
  const fs::path& Path() const { return dir_.Path(); }

 private:
  engine::testing::TempDir dir_;
};

class AutoplayLevelTest : public ::testing::Test {
 protected:
  AutoplayLevelTest() {
    world.GetScene().Services().Provide(device_);
    Velmora::StartServices(world.GetScene());
    world.RunFrames(1);
  }
  ~AutoplayLevelTest() override { world.GetScene().Services().Withdraw<engine::AudioDevice>(); }

  void Play(Autoplayer& bot) {
    ASSERT_TRUE(world.GetEngine().LoadScene("Scenes/Game"));
    for (int frame = 0; frame < 60 * 600 && !bot.Done(); ++frame) {
      bot.BeforeFrame();
      world.RunFrames(1);
    }
    ASSERT_TRUE(bot.Done());
  }

  OneMapContent content;
  GameCoreWorld world{content.Path()};
  // Withdrawn by the destructor, so the scene never finds it gone.
  engine::AudioDevice device_{engine::AudioDeviceSettings{engine::AudioOutput::Null}, world.GetEngine().RealTime()};
};

TEST_F(AutoplayLevelTest, TakesTheBetterDoorDodgesTheObstaclesAndSpendsItsWinnings) {
  ADataManager::SetInt(DataManager::COINS, 2500);
  Autoplayer bot(world.GetEngine(), {.levels = 2, .seed = 1});
  Play(bot);

  ASSERT_EQ(bot.Attempts().size(), 2u);
  for (const AutoplayAttempt& attempt : bot.Attempts()) {
    SCOPED_TRACE(Autoplayer::Line(attempt));
    EXPECT_EQ(attempt.outcome, Outcome::Won);
    // Time slows what moves; Reality, on the other door, might leave it all solid.
    EXPECT_EQ(attempt.powers, std::vector<Power_e>{Power_e::Time});
    EXPECT_GE(attempt.walls, 1);
    EXPECT_EQ(attempt.coins, attempt.walls * 100);
  }
  // The first win leaves enough for Time's first upgrade, the cheapest on the screen.
  const Game& game = *OVBehaviour::GAME.Get();
  EXPECT_EQ(game.GetPowerLevel(Power_e::Time), 1);
  const int earned = bot.Attempts()[0].coins + bot.Attempts()[1].coins;
  EXPECT_EQ(ADataManager::GetInt(DataManager::COINS, 0), 2500 + earned - 2000);
  EXPECT_NE(bot.Summary().find(" spent 2000"), std::string::npos) << bot.Summary();
}

}  // namespace
}  // namespace Orvane::testing
