// Levels played end to end on the small scenario maps, as a player plays them: the play button
// pressed, then a finger held on the screen and dragged, so the character is steered only through
// the joystick's pan gesture. Doors, obstacles, the finish and the end walls act through the
// physics contacts of the running character; the test only watches.

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include "game/core/data_manager.h"
#include "game/core/game.h"
#include "game/core/level_power.h"
#include "game/level/map.h"
#include "game/game_startup.h"
#include "game/level/door.h"
#include "game/level/energy_wave.h"
#include "game/level/power_impacted.h"
#include "game/level/wall_end.h"
#include "game/menus/menu_game.h"
#include "game/menus/menu_home.h"
#include "game/menus/menu_lose.h"
#include "game/menus/menu_win.h"
#include "game/player/character.h"
#include "game/player/player.h"
#include "platform/audio/audio_capture.h"
#include "platform/audio/audio_device.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/world_text.h"
#include "platform/time/clock.h"
#include "platform/ui/button.h"
#include "services/core/a_data_manager.h"
#include "services/ui/ov_rate_popup.h"
#include "services/services_startup.h"
#include "tests/e2e/scenario_content.h"
#include "tests/support/test_world.h"

namespace Orvane::testing {
namespace {

using States = Game::States;
constexpr double kFrame = engine::testing::TestWorld::kFrameSeconds;
// Where the finger goes down: low on the screen, clear of the in-game menu's buttons.
constexpr glm::vec2 kFinger{624.0f, 700.0f};
// A drag of the joystick's full reach straight up the screen: full speed up the track.
constexpr glm::vec2 kAhead{0.0f, 200.0f};

template <class T>
T& Live(T* target) {
  if (!target) throw std::runtime_error("a scene object the scenario needs is gone");
  return *target;
}

// Every power at level 0 but those given.
std::vector<LevelPower> PowerLevels(std::initializer_list<LevelPower> raised) {
  std::vector<LevelPower> levels{{Power_e::Time, 0}, {Power_e::Reality, 0}, {Power_e::Space, 0},
                                 {Power_e::Mind, 0}, {Power_e::Power, 0}};
  for (const LevelPower& entry : raised) {
    for (LevelPower& level : levels) {
      if (level.Power == entry.Power) level.level = entry.level;
    }
  }
  return levels;
}

class ScenarioTest : public ::testing::Test {
 protected:
  ScenarioTest() {
    device_ = std::make_unique<engine::AudioDevice>(engine::AudioDeviceSettings{engine::AudioOutput::Null},
                                                    world.GetEngine().RealTime());
    device_->SetCapture(&sounds_);
    world.GetScene().Services().Provide(*device_);
    Velmora::StartServices(world.GetScene());
    RegisterGame();
  }
  ~ScenarioTest() override { world.GetScene().Services().Withdraw<engine::AudioDevice>(); }

  // Saves the level number of `map` and the power levels as a saved game holds them, starts the
  // game scene and presses play.
  void Play(ScenarioMap map, const std::vector<LevelPower>& powers = PowerLevels({})) {
    ADataManager::SetInt(DataManager::LEVEL, LevelOf(map));
    ADataManager::SetObject(DataManager::LEVELSTONE, powers);
    // A player this far has answered the rating prompt, which would otherwise cover play.
    ADataManager::SetBool(Velmora::OVRatePopup::RATE_POPUP_DONE, true);
    ASSERT_TRUE(world.GetEngine().LoadScene("Scenes/Game"));
    world.RunFrames(2);
    for (const engine::LogLine& line : world.Logs().Lines()) {
      ASSERT_NE(line.level, engine::LogLevel::Error) << line.text;
    }
    world.Click(Live(Live(game().menuHome.Get()).bPlay.Get()).Object());
    ASSERT_EQ(game().state(), States::Playing);
  }

  // A finger put down and dragged by `drag` reference pixels, then held there.
  void Hold(glm::vec2 drag) {
    world.GetEngine().Input().Push({0, engine::PointerPhase::Down, kFinger});
    world.RunFrames(1);
    world.GetEngine().Input().Push({0, engine::PointerPhase::Move, kFinger + drag});
    world.RunFrames(1);
  }

  // Frames until `done`, for at most `seconds` of game time; whether it came.
  template <class Done>
  bool RunUntil(Done done, double seconds) {
    const double until = Now() + seconds;
    while (!done() && Now() < until) world.RunFrames(1);
    return done();
  }
  bool RunUntilTime(double time) {
    return RunUntil([&] { return Now() >= time - kFrame / 2; }, time - Now() + 1.0);
  }

  double Now() { return world.GetClock().Time(); }
  Game& game() { return Live(OVBehaviour::GAME.Get()); }
  Map& map() { return Live(game().map.Get()); }
  Character& character() { return Live(Live(OVBehaviour::PLAYER.Get()).character.Get()); }
  MenuWin& win() { return Live(game().menuWin.Get()); }
  glm::vec3 Body() { return Live(Live(OVBehaviour::PLAYER.Get()).rbCharacter.Get()).Position(); }
  int Plays(const std::string& sound) const { return sounds_.Count("Sounds/Effects/" + sound); }

  // An object of the map by slash-separated child names.
  engine::SceneObject& At(std::string_view path) {
    engine::SceneObject* object = &map().Object();
    while (object && !path.empty()) {
      const size_t slash = path.find('/');
      object = object->FindChild(path.substr(0, slash));
      path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return Live(object);
  }
  Door& DoorAt(std::string_view path) { return Live(At(path).GetComponent<Door>()); }
  std::string Label(const Door& door) { return Live(Live(door.Object().FindChild("Label")).GetComponent<engine::WorldText>()).Text(); }
  Wall_End& Wall(int id) { return Live(At("End/Walls/X" + std::to_string(id)).GetComponent<Wall_End>()); }
  static bool Broken(const Wall_End& wall) { return !Live(wall.render()).Object().ActiveInHierarchy(); }

  // The content folder comes first: the world reads it.
  ScenarioContent content;
  engine::testing::TestWorld world{content.Path()};

 private:
  engine::AudioCapture sounds_;
  std::unique_ptr<engine::AudioDevice> device_;
};

TEST_F(ScenarioTest, ATimeDoorHaltsTheRunShowsTheStoneAndSlowsEveryObstacle) {
  Play(ScenarioMap::TimeDoor, PowerLevels({{Power_e::Time, 2}}));
  Door& door = DoorAt("Time Door");
  std::vector<engine::Animator*> animators;
  for (const engine::Ref<PowerImpacted>& obstacle : map().impacted) animators.push_back(&Live(Live(obstacle.Get()).animator()));
  ASSERT_EQ(animators.size(), 5u) << "a ground trapdoor, a hammer, a saw, a sliding wall and a crate";
  MenuGame& menu = Live(game().menuGame.Get());

  Hold(kAhead);
  ASSERT_TRUE(RunUntil([&] { return door.used(); }, 3.0)) << "the run up the track meets the door";
  const double passed = Now();
  const glm::vec3 halted = Body();
  EXPECT_GT(halted.z, 15.0f);
  EXPECT_EQ(Plays("Stone"), 1);

  RunUntilTime(passed + Character::POWER_DELAY - kFrame);
  EXPECT_FALSE(character().IsStoneActive(Power_e::Time)) << "not before 0.5 s";
  for (engine::Animator* animator : animators) EXPECT_FLOAT_EQ(animator->Speed(), 1.0f);
  world.RunFrames(2);
  EXPECT_TRUE(character().IsStoneActive(Power_e::Time));
  EXPECT_TRUE(Live(menu.time.Get()).ActiveSelf()) << "the slow-motion overlay plays";
  for (engine::Animator* animator : animators) EXPECT_FLOAT_EQ(animator->Speed(), 0.2f - 0.05f * 2) << "ground ones too";

  RunUntilTime(passed + Character::NORMAL_DELAY - kFrame);
  EXPECT_EQ(Body(), halted) << "the finger is held, yet the character waits 1.25 s";
  world.RunFrames(3);
  EXPECT_GT(Body().z, halted.z + 0.5f) << "then runs on at the base speed";
  EXPECT_EQ(Live(OVBehaviour::PLAYER.Get()).speed, Player::BASE_SPEED);
}

struct PairCase {
  const char* name;
  float dragX;  // reference pixels beside the full drag up the screen
  Power_e taken;
  Power_e passedBy;
};

class DoorPairScenario : public ScenarioTest, public ::testing::WithParamInterface<PairCase> {};

// Aimed an eighth of the way to one side, the character is 2.5 units off the middle at the
// pair: inside one door and clear of the other.
TEST_P(DoorPairScenario, ADoorPairGivesThePowerOfTheDoorSteeredThrough) {
  Play(ScenarioMap::DoorPair);
  Door& left = DoorAt("Time or Reality/Door Left");
  Door& right = DoorAt("Time or Reality/Door Right");

  Hold(kAhead + glm::vec2(GetParam().dragX, 0.0f));
  ASSERT_TRUE(RunUntil([&] { return left.used() || right.used(); }, 3.0));
  world.RunSeconds(2.0);

  EXPECT_TRUE(left.used() && right.used()) << "the pair folds away together";
  EXPECT_TRUE(map().doors.empty());
  EXPECT_TRUE(character().IsStoneActive(GetParam().taken));
  EXPECT_FALSE(character().IsStoneActive(GetParam().passedBy));
  EXPECT_EQ(Plays("Stone"), 1);
  EXPECT_GT(Body().z, 25.0f) << "the run goes on past the pair";
}

INSTANTIATE_TEST_SUITE_P(Sides, DoorPairScenario,
                         ::testing::Values(PairCase{"Left", -25.0f, Power_e::Time, Power_e::Reality},
                                           PairCase{"Right", 25.0f, Power_e::Reality, Power_e::Time}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ScenarioTest, FivePowersTurnTheDoorsLeftIntoSoulDoorsWhoseSnapClearsTheTrack) {
  Play(ScenarioMap::FivePowers);
  const std::vector<Power_e> five{Power_e::Time, Power_e::Reality, Power_e::Space, Power_e::Mind, Power_e::Power};
  const auto holdsAll = [&] {
    for (Power_e power : five) {
      if (!character().IsStoneActive(power)) return false;
    }
    return true;
  };

  Hold(kAhead);
  // Mind comes fourth: the flying character still takes the doors after it.
  ASSERT_TRUE(RunUntil(holdsAll, 20.0)) << "the run passes the five doors in a row";
  ASSERT_EQ(map().doors.size(), 2u) << "the last pair is left";
  for (const engine::Ref<Door>& entry : map().doors) {
    const Door& door = Live(entry.Get());
    EXPECT_EQ(door.Power(), Power_e::Soul) << door.Object().Name();
    EXPECT_EQ(Label(door), "Soul") << door.Object().Name();
  }
  EXPECT_EQ(DoorAt("Time Door").Power(), Power_e::Time) << "a door passed earlier is left as it was";
  EXPECT_EQ(DoorAt("Time Door").Object().FindChild("Label"), nullptr) << "its pickup went with it";
  EXPECT_EQ(Plays("Disintegrate"), 0);

  ASSERT_TRUE(RunUntil([&] { return map().doors.empty(); }, 5.0)) << "the run reaches the Soul pair";
  world.RunSeconds(2.5);

  EXPECT_TRUE(character().IsStoneActive(Power_e::Soul));
  EXPECT_EQ(Plays("Disintegrate"), 1);
  for (const char* gone : {"Crate", "Hammer", "Saw", "Sliding Wall"}) {
    EXPECT_EQ(map().Object().FindChild(gone), nullptr) << gone << " shrinks away";
  }
  EXPECT_NE(map().Object().FindChild("Trapdoor"), nullptr) << "the ground stays";
  EXPECT_NE(map().Object().FindChild("End Saw"), nullptr) << "the end saw stays";
  EXPECT_TRUE(character().isAlive());

  // On over the cleared track, still flying, to the finish: six stones at level 0, six walls.
  ASSERT_TRUE(RunUntil([&] { return game().state() == States::Win; }, 15.0)) << "the flight and its wave end the level";
  EXPECT_EQ(win().mult, 6);
  EXPECT_EQ(win().colorMult, Wall(6).wallColor);
}

// The flight lifts the character well above the ground, so a door whose trigger ends near the
// top of its arch is flown over. Every power's own door template is met in flight here.
TEST_F(ScenarioTest, AFlyingCharacterStillTakesTheDoorOfEveryPower) {
  Play(ScenarioMap::FlyingDoors);
  Hold(kAhead);
  ASSERT_TRUE(RunUntil([&] { return map().doors.empty(); }, 30.0)) << map().doors.size() << " doors are flown past";
  world.RunSeconds(Character::POWER_DELAY + 0.1);
  for (Power_e power : {Power_e::Mind, Power_e::Time, Power_e::Reality, Power_e::Space, Power_e::Power, Power_e::Soul}) {
    EXPECT_TRUE(character().IsStoneActive(power)) << static_cast<int>(power);
  }
}

// Straight up the middle of the showcase track the window shots use: the ring sweeps the crates
// at the sides, the flight clears the saws and sliding walls, the snap clears the rest.
TEST_F(ScenarioTest, EveryPowerOvercomesItsObstaclesOnTheWayToASixWallWin) {
  Play(ScenarioMap::Showcase);
  Hold(kAhead);
  ASSERT_TRUE(RunUntil([&] { return game().state() != States::Playing; }, 40.0));
  EXPECT_EQ(game().state(), States::Win);
  EXPECT_EQ(win().mult, 6);
  EXPECT_EQ(Plays("Death"), 0);
}

TEST_F(ScenarioTest, ADeadlyObstacleLosesOnceAndTheLevelIsLostASecondLater) {
  Play(ScenarioMap::Crate);
  Hold(kAhead);
  ASSERT_TRUE(RunUntil([&] { return !character().isAlive(); }, 3.0)) << "the crate across the track is met";
  const double hit = Now();
  const glm::vec3 where = Body();
  EXPECT_EQ(Plays("Death"), 1);

  // The finger keeps dragging: nothing moves a lost character.
  world.GetEngine().Input().Push({0, engine::PointerPhase::Move, kFinger + kAhead + glm::vec2(100.0f, 0.0f)});
  RunUntilTime(hit + Character::LOSE_DELAY - kFrame);
  EXPECT_EQ(game().state(), States::Playing) << "not before 1 s";
  ASSERT_TRUE(RunUntil([&] { return game().state() == States::Lose; }, 3 * kFrame));
  EXPECT_NEAR(Now() - hit, Character::LOSE_DELAY, 1.5 * kFrame);
  EXPECT_TRUE(Live(game().menuLose.Get()).Object().ActiveSelf());
  world.RunSeconds(1.0);
  EXPECT_EQ(Plays("Death"), 1) << "lost once";
  EXPECT_EQ(Body(), where);
}

// The dead character is removed only at the end of the frame in which Retry places the fresh
// map, so the physics step of that frame still finds it inside the new copy of the same crate.
TEST_F(ScenarioTest, RetryAfterALossReturnsHomeWithoutAnotherLoss) {
  Play(ScenarioMap::Crate);
  Hold(kAhead);
  ASSERT_TRUE(RunUntil([&] { return !character().isAlive(); }, 3.0)) << "the crate is met";
  world.GetEngine().Input().Push({0, engine::PointerPhase::Up, kFinger + kAhead});
  ASSERT_TRUE(RunUntil([&] { return game().state() == States::Lose; }, 2.0));

  const glm::vec2 retry = world.GetEngine().Ui().ScreenRect(Live(Live(game().menuLose.Get()).bRetry.Get()).Object()).Center();
  world.GetEngine().Input().Push({0, engine::PointerPhase::Down, retry});
  world.GetEngine().Input().Push({0, engine::PointerPhase::Up, retry});
  world.RunFrames(1, 2.5 * engine::Clock::kFixedStep);  // a frame long enough to hold a physics step
  ASSERT_EQ(game().state(), States::Home);
  world.RunSeconds(2.0);

  EXPECT_EQ(game().state(), States::Home);
  EXPECT_TRUE(character().isAlive());
  EXPECT_EQ(Plays("Death"), 1);
}

TEST_F(ScenarioTest, AMapThatDoesNotLoadKeepsTheGameHome) {
  const std::filesystem::path broken = content.Path() / "Maps" / "Map5.json";
  std::filesystem::remove(broken);
  std::ofstream(broken) << R"({"name": "Map5", "components": [)";
  ADataManager::SetInt(DataManager::LEVEL, LevelOf(ScenarioMap::Bare));
  ASSERT_TRUE(world.GetEngine().LoadScene("Scenes/Game"));
  world.RunFrames(2);
  bool named = false;
  for (const engine::LogLine& line : world.Logs().Lines()) {
    named = named || (line.level == engine::LogLevel::Error && line.text.find("Map5") != std::string::npos);
  }
  EXPECT_TRUE(named) << "the map that failed is named";

  world.Click(Live(Live(game().menuHome.Get()).bPlay.Get()).Object());
  world.RunSeconds(1.0);
  EXPECT_EQ(game().state(), States::Home);
  EXPECT_TRUE(Live(game().menuHome.Get()).Object().ActiveSelf());
}

TEST_F(ScenarioTest, TimeAtTwoAndSpaceAtZeroBreakTheFirstFourWallsForAMultiplierOfFour) {
  Play(ScenarioMap::TimeAndSpace, PowerLevels({{Power_e::Time, 2}, {Power_e::Space, 0}}));
  Hold(kAhead);
  ASSERT_TRUE(RunUntil([&] { return game().state() == States::Win; }, 15.0)) << "the run and the wave end the level";

  EXPECT_TRUE(character().IsStoneActive(Power_e::Time));
  EXPECT_TRUE(character().IsStoneActive(Power_e::Space));
  EXPECT_EQ(win().mult, 4);
  EXPECT_EQ(win().colorMult, Wall(4).wallColor);
  for (int id = 1; id <= 10; ++id) EXPECT_EQ(Broken(Wall(id)), id <= 4) << "X" << id;
  EXPECT_EQ(Plays("WallBreak"), 4);
  EXPECT_TRUE(win().Object().ActiveSelf());
}

TEST_F(ScenarioTest, AFinishReachedWithNothingHeldWinsWithMultiplierZero) {
  Play(ScenarioMap::Bare);
  Hold(kAhead);
  ASSERT_TRUE(RunUntil([&] { return game().state() == States::Win; }, 10.0)) << "the snap at the finish ends the level";

  EXPECT_EQ(win().mult, 0);
  EXPECT_EQ(Plays("Snap"), 1);
  EXPECT_EQ(Plays("Wave"), 0) << "no wave is launched";
  for (int id = 1; id <= 10; ++id) EXPECT_FALSE(Broken(Wall(id))) << "X" << id;
  EXPECT_TRUE(win().Object().ActiveSelf());
}

}  // namespace
}  // namespace Orvane::testing
