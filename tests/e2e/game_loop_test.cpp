// The shipped game scene started as the executable starts it, played through its own buttons:
// every press goes through the UI dispatch a finger uses, and every outcome of a level comes
// from a real physics contact of the character's body.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "game/core/data_manager.h"
#include "game/core/game.h"
#include "game/level/map.h"
#include "game/game_startup.h"
#include "game/menus/menu_game.h"
#include "game/menus/menu_home.h"
#include "game/menus/menu_lose.h"
#include "game/menus/menu_upgrade.h"
#include "game/menus/menu_win.h"
#include "game/player/character.h"
#include "game/player/player.h"
#include "platform/app/engine.h"
#include "platform/audio/audio_capture.h"
#include "platform/audio/audio_device.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/prefs_store.h"
#include "platform/sdk/ui_ad_presenter.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "services/core/ov_manager.h"
#include "services/monetisation/ads_manager.h"
#include "services/services_startup.h"
#include "tests/support/test_world.h"

namespace Orvane {
namespace {

using States = Game::States;

template <class T>
T& Live(T* target) {
  if (!target) throw std::runtime_error("a scene object the game loop needs is gone");
  return *target;
}

class GameLoopTest : public ::testing::Test {
 protected:
  GameLoopTest() {
    device_ = std::make_unique<engine::AudioDevice>(engine::AudioDeviceSettings{engine::AudioOutput::Null},
                                                    world.GetEngine().RealTime());
    device_->SetCapture(&sounds_);
    world.GetScene().Services().Provide(*device_);
    // The executable's order: the services root first, then the game's types, then the scene.
    Velmora::StartServices(world.GetScene());
    RegisterGame();
    EXPECT_TRUE(world.GetEngine().LoadScene("Scenes/Game"));
    world.RunFrames(2);
    for (const engine::LogLine& line : world.Logs().Lines()) {
      EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    }
  }
  ~GameLoopTest() override { world.GetScene().Services().Withdraw<engine::AudioDevice>(); }

  Game& game() { return Live(OVBehaviour::GAME.Get()); }
  DataManager& data() { return Live(OVBehaviour::DATAMANAGER.Get()); }
  Character& character() { return Live(Live(OVBehaviour::PLAYER.Get()).character.Get()); }
  Velmora::OVManager& root() { return Live(Velmora::OVManager::instance()); }
  std::string MapName() { return Live(game().map.Get()).Object().Name(); }
  engine::SceneObject& MapObject(const char* name) { return Live(Live(game().map.Get()).Object().FindChild(name)); }

  void Press(const engine::Ref<engine::Button>& button) { world.Click(Live(button.Get()).Object()); }

  // The main menus on screen, by object name.
  std::vector<std::string> Shown() {
    std::vector<std::string> shown;
    for (engine::SceneObject* menu : {&Live(game().menuHome.Get()).Object(), &Live(game().menuGame.Get()).Object(),
                                      &Live(game().menuLose.Get()).Object(), &Live(game().menuWin.Get()).Object()}) {
      if (menu->ActiveSelf()) shown.push_back(menu->Name());
    }
    return shown;
  }
  std::string HomeLevelText() { return Live(Live(game().menuHome.Get()).tLevel.Get()).text; }

  void PressPlay() {
    Press(Live(game().menuHome.Get()).bPlay);
    world.RunFrames(1);
  }

  // The body is walked along the waypoints at running pace, put at each point by its node (the
  // player's own move of every physics step would win over a move request); the walk stops at
  // the frame the character's level ends. Returns the game time of that frame.
  double WalkThrough(const std::vector<glm::vec3>& waypoints) {
    constexpr float kStep = 0.4f;  // metres a frame: well under any obstacle's depth
    engine::RigidBody& body = Live(Live(OVBehaviour::PLAYER.Get()).rbCharacter.Get());
    glm::vec3 at = body.Object().Transform().Position();
    for (const glm::vec3& target : waypoints) {
      while (glm::distance(at, target) > 1e-3f) {
        const glm::vec3 way = target - at;
        at = glm::length(way) <= kStep ? target : at + glm::normalize(way) * kStep;
        body.Object().Transform().SetPosition(at);
        world.RunFrames(1);
        if (!character().isAlive()) return world.GetClock().Time();
      }
    }
    for (int frame = 0; frame < 5 && character().isAlive(); ++frame) world.RunFrames(1);
    EXPECT_FALSE(character().isAlive()) << "the walk ended the level";
    return world.GetClock().Time();
  }

  // Straight on into the map's first obstacle; returns when the 1 s of the loss is over.
  void LoseOnFirstObstacle() {
    const double hit = WalkThrough({MapObject("Obstacle 1").Transform().Position()});
    world.RunSeconds(0.9);
    EXPECT_EQ(game().state(), States::Playing) << "not before 1 s";
    while (game().state() == States::Playing && world.GetClock().Time() - hit < 1.5) world.RunFrames(1);
    EXPECT_NEAR(world.GetClock().Time() - hit, Character::LOSE_DELAY, 0.05);
    ASSERT_EQ(game().state(), States::Lose);
    EXPECT_EQ(Shown(), std::vector<std::string>{"MenuLose"});
  }

  engine::testing::TestWorld world;
  engine::AudioCapture sounds_;

 private:
  std::unique_ptr<engine::AudioDevice> device_;
};

TEST_F(GameLoopTest, PlayFromHomeStartsTheSavedLevel) {
  EXPECT_EQ(game().state(), States::Home);
  EXPECT_EQ(Shown(), std::vector<std::string>{"MenuHome"});
  EXPECT_FALSE(root().HasGameStarted());

  PressPlay();

  EXPECT_EQ(game().state(), States::Playing);
  EXPECT_EQ(Shown(), std::vector<std::string>{"MenuGame"});
  EXPECT_EQ(MapName(), "Map0");
  EXPECT_TRUE(character().isAlive());
  EXPECT_TRUE(root().HasGameStarted());
  EXPECT_EQ(root().currentLevel(), 1);
}

TEST_F(GameLoopTest, RetryAfterALossComesHomeToTheSameLevelAndMap) {
  PressPlay();
  const std::string map = MapName();
  LoseOnFirstObstacle();
  EXPECT_FALSE(root().HasGameStarted()) << "the lost level is reported";
  EXPECT_EQ(sounds_.Count("Sounds/Effects/Lose"), 1);

  Press(Live(game().menuLose.Get()).bRetry);

  EXPECT_EQ(game().state(), States::Home);
  EXPECT_EQ(Shown(), std::vector<std::string>{"MenuHome"});
  EXPECT_EQ(data().GetLevel(), 1);
  EXPECT_EQ(HomeLevelText(), "Level 1");
  PressPlay();
  EXPECT_EQ(game().state(), States::Playing);
  EXPECT_EQ(MapName(), map);
  EXPECT_EQ(root().currentLevel(), 1);
}

TEST_F(GameLoopTest, SkipIsOfferedFromTheSecondLossAndAdvancesTheLevel) {
  MenuLose& lose = Live(game().menuLose.Get());
  PressPlay();
  LoseOnFirstObstacle();
  EXPECT_FALSE(Live(lose.bNext.Get()).Object().ActiveInHierarchy()) << "no skip after one loss";
  Press(lose.bRetry);
  PressPlay();
  LoseOnFirstObstacle();
  EXPECT_EQ(game().multiLose, 2);
  ASSERT_TRUE(Live(lose.bNext.Get()).Object().ActiveInHierarchy()) << "skip after the second loss";

  Press(lose.bNext);

  EXPECT_EQ(game().state(), States::Home);
  EXPECT_EQ(Shown(), std::vector<std::string>{"MenuHome"});
  EXPECT_EQ(game().multiLose, 0);
  EXPECT_EQ(data().GetLevel(), 2);
  EXPECT_EQ(HomeLevelText(), "Level 2");
  PressPlay();
  EXPECT_EQ(MapName(), "Map1") << "the skipped level is not played again";
}

TEST_F(GameLoopTest, AWinGoesThroughTheUpgradeScreenAndSavesTheNextLevel) {
  PressPlay();
  const glm::vec3 start = character().Object().Transform().Position();
  const glm::vec3 finish = MapObject("Finish").Transform().Position();
  // Over the obstacles (2 m high) and down into the finish.
  const double reached = WalkThrough({start + glm::vec3(0, 3, 0), glm::vec3(finish.x, start.y + 3, finish.z - 2), finish});
  // The level ends at the snap of the finish animation, not at the finish line itself.
  while (game().state() == States::Playing && world.GetClock().Time() - reached < 2.0) world.RunFrames(1);

  ASSERT_EQ(game().state(), States::Win);
  EXPECT_EQ(Shown(), std::vector<std::string>{"MenuWin"});
  MenuWin& win = Live(game().menuWin.Get());
  EXPECT_EQ(win.mult, 0) << "no power held";
  EXPECT_FALSE(Live(win.coins.Get()).ActiveSelf()) << "no reward panel for no wall broken";
  EXPECT_FALSE(root().HasGameStarted());

  Press(win.bNext);
  MenuUpgrade& upgrade = Live(win.MenuUpgrade.Get());
  ASSERT_TRUE(upgrade.Object().ActiveInHierarchy());
  EXPECT_TRUE(Shown().empty()) << "only the upgrade screen";
  engine::SceneObject& next = Live(upgrade.bNext.Get()).Object();
  world.RunSeconds(1.4);
  EXPECT_FALSE(next.ActiveInHierarchy()) << "Continue waits 1.5 s";
  world.RunSeconds(0.2);
  ASSERT_TRUE(next.ActiveInHierarchy());

  Press(upgrade.bNext);

  EXPECT_EQ(game().state(), States::Home);
  EXPECT_EQ(Shown(), std::vector<std::string>{"MenuHome"});
  EXPECT_FALSE(upgrade.Object().ActiveSelf());
  EXPECT_EQ(HomeLevelText(), "Level 2");
  EXPECT_EQ(data().GetLevel(), 2);
  EXPECT_EQ(data().GetCoins(), 0) << "no wall broken, no coins";

  engine::EngineSettings settings;
  settings.contentRoot = engine::testing::RepositoryContent();
  settings.dataDir = world.DataDir().Path();
  settings.logToFile = false;
  settings.launchBrowser = false;
  engine::Engine second(settings);
  EXPECT_EQ(Live(second.Prefs()).GetInt("LEVEL1"), 2);
}

// The upgrade screen's video upgrade and its way out, through the ads manager on the local
// network: the level comes only with a video watched to the end, and leaving the screen once
// the countdown between interstitials has run out shows one before home.
TEST_F(GameLoopTest, AnUpgradeByVideoIsPaidOnlyWhenWatchedAndLeavingTheScreenShowsAnInterstitial) {
  PressPlay();  // arms the interstitials
  const glm::vec3 start = character().Object().Transform().Position();
  const glm::vec3 finish = MapObject("Finish").Transform().Position();
  const double reached = WalkThrough({start + glm::vec3(0, 3, 0), glm::vec3(finish.x, start.y + 3, finish.z - 2), finish});
  while (game().state() == States::Playing && world.GetClock().Time() - reached < 2.0) world.RunFrames(1);
  ASSERT_EQ(game().state(), States::Win);
  MenuWin& win = Live(game().menuWin.Get());
  Press(win.bNext);
  MenuUpgrade& upgrade = Live(win.MenuUpgrade.Get());
  world.RunSeconds(1.6);
  ASSERT_FALSE(upgrade._AllUpgradeUi.empty());
  const Power_e power = game().PowerMap().front();
  const int level = game().GetPowerLevel(power);
  engine::UiAdPresenter& screens = world.GetEngine().AdScreens();
  const auto watch = [&](double seconds) {
    Press(upgrade._AllUpgradeUi.front().Bbutton);
    world.RunFrames(2);
    ASSERT_EQ(screens.ShownAd(), engine::AdKind::Rewarded);
    world.RunSeconds(seconds);
    world.Click(Live(screens.CloseButton()).Object());
    world.RunFrames(2);
    world.RunSeconds(2.0);  // the next video loads
  };

  watch(3.0);
  EXPECT_EQ(game().GetPowerLevel(power), level) << "closed before its end";
  watch(16.0);
  EXPECT_EQ(game().GetPowerLevel(power), level + 1);

  // Past the countdown between interstitials, however the shipped pacing sets it.
  const Velmora::AdsManager& ads = Live(Live(Velmora::OVManager::instance()).adsManager().Get());
  for (int second = 0; second < 600 && ads.delayInterstitial() > 0; ++second) world.RunSeconds(1.0);
  Press(upgrade.bNext);
  world.RunFrames(2);
  ASSERT_EQ(screens.ShownAd(), engine::AdKind::Interstitial);
  EXPECT_EQ(game().state(), States::Win) << "home waits for the ad";
  world.Click(Live(screens.CloseButton()).Object());
  world.RunFrames(2);
  EXPECT_EQ(game().state(), States::Home);
  EXPECT_EQ(data().GetLevel(), 2);
}

}  // namespace
}  // namespace Orvane
