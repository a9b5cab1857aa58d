#pragma once
// The shipped game scene on the repository's content, with the shipped services root in front of
// it and every sound recorded. Tests save what they need first, then StartGame().

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/data_manager.h"
#include "game/core/game.h"
#include "game/level/map.h"
#include "game/core/resources_manager.h"
#include "game/menus/menu_game.h"
#include "game/menus/menu_home.h"
#include "game/menus/menu_lose.h"
#include "game/menus/menu_win.h"
#include "game/player/cam.h"
#include "game/player/character.h"
#include "game/player/player.h"
#include "platform/audio/audio_capture.h"
#include "platform/audio/audio_device.h"
#include "services/core/ov_manager.h"
#include "services/services_startup.h"
#include "tests/game/core/game_core_fixture.h"

namespace Orvane::testing {

class GameSceneTest : public ::testing::Test {
 protected:
  GameSceneTest() {
    device_ = std::make_unique<engine::AudioDevice>(engine::AudioDeviceSettings{engine::AudioOutput::Null},
                                                    world.GetEngine().RealTime());
    device_->SetCapture(&sounds);
    world.GetScene().Services().Provide(*device_);
    Velmora::StartServices(world.GetScene());
    world.RunFrames(1);
  }
  // The scene outlives the fixture's device: it must stop finding it first.
  ~GameSceneTest() override { world.GetScene().Services().Withdraw<engine::AudioDevice>(); }

  // Loads the game scene and runs its first frame: Game has entered Home. The shipped content
  // loads without a single error line.
  void StartGame() {
    ASSERT_TRUE(world.GetEngine().LoadScene("Scenes/Game"));
    world.RunFrames(1);
    ASSERT_TRUE(OVBehaviour::GAME);
    for (const engine::LogLine& line : world.Logs().Lines()) {
      EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    }
  }

  // Home, then the play button's steps.
  void Play() {
    game().Reset();
    game().SetState(Game::States::Playing);
    world.RunFrames(1);
  }

  Game& game() { return Live(OVBehaviour::GAME.Get()); }
  Player& player() { return Live(OVBehaviour::PLAYER.Get()); }
  Character& character() { return Live(player().character.Get()); }
  DataManager& data() { return Live(OVBehaviour::DATAMANAGER.Get()); }
  ResourcesManager& resources() { return Live(OVBehaviour::RESOURCESMANAGER.Get()); }
  Velmora::OVManager& root() { return Live(Velmora::OVManager::instance()); }

  // The main menus on screen, by object name.
  std::vector<std::string> ShownMenus() {
    std::vector<std::string> shown;
    const std::vector<engine::SceneObject*> menus{&Live(game().menuHome.Get()).Object(), &Live(game().menuGame.Get()).Object(),
                                                  &Live(game().menuLose.Get()).Object(), &Live(game().menuWin.Get()).Object()};
    for (engine::SceneObject* menu : menus) {
      if (menu->ActiveSelf()) shown.push_back(menu->Name());
    }
    return shown;
  }

  int Plays(std::string_view sound) const { return sounds.Count("Sounds/Effects/" + std::string(sound)); }

  GameCoreWorld world;
  engine::AudioCapture sounds;

 private:
  std::unique_ptr<engine::AudioDevice> device_;
};

}  // namespace Orvane::testing
