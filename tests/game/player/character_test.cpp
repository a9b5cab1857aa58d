// The shipped character in the shipped game scene: its powers' timelines, what each power changes,
// the reset, and the three outcomes of a level.

#include "game/player/character.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "game/level/end_manager.h"
#include "game/level/energy_wave.h"
#include "game/level/wall_end_manager.h"
#include "game/player/stone.h"
#include "game/player/stone_power.h"
#include "platform/motion/constraints.h"
#include "platform/physics/collider.h"
#include "platform/render/sprite_renderer.h"
#include "tests/game/core/game_scene_fixture.h"
#include "tests/support/temp_dir.h"

namespace Orvane::testing {
namespace {

using States = Game::States;

// One absolute tolerance serves both the distance between two points and a single colour channel.
constexpr float kEps = 1e-3f;

// Measures the error as one distance, not axis by axis. A NaN coordinate fails too, because a
// comparison with NaN is false.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
  EXPECT_LT(glm::distance(actual, expected), kEps) << what << ": (" << actual.x << ", " << actual.y << ", "
                                                   << actual.z << ")";
}

// Counts lines whose level and whole text match, since the log was last cleared. A message that
// merely contains the text does not count.
int LogLines(engine::LogCapture& logs, engine::LogLevel level, const std::string& text) {
  int count = 0;
  for (const engine::LogLine& line : logs.Lines()) {
    if (line.level == level && line.text == text) ++count;
  }
  return count;
}

// Looks at direct children only and skips those being destroyed, so an effect that has ended
// itself counts as gone. The pointers do not own the objects: read them before running frames that
// may destroy them.
std::vector<engine::SceneObject*> ChildrenNamed(engine::SceneObject& parent, const std::string& name) {
  std::vector<engine::SceneObject*> found;
  for (int i = 0; i < parent.ChildCount(); ++i) {
    if (parent.Child(i).Name() == name && !parent.Child(i).IsBeingDestroyed()) found.push_back(&parent.Child(i));
  }
  return found;
}

// Each test starts in a running level of the shipped scene. The helpers look their objects up anew
// on each call, so a test can use them before and after a reset.
class CharacterTest : public GameSceneTest {
 protected:
  void SetUp() override {
    StartGame();
    Play();
    // Added after Play(), so `raised` holds only the powers activated by the test itself.
    character().onActivatePower.Add([this](Power_e power) { raised.push_back(power); });
  }

  engine::SceneObject& Stone(Power_e power) { return Live(character().GetStoneActive(power)); }
  engine::SceneObject& StonePos() { return Live(character().Object().FindChild("Stone Pos")); }
  engine::SceneObject& MapObject() { return Live(game().map.Get()).Object(); }
  // Takes a pointer to member, so a test names the overlay (&MenuGame::time) and the menu itself
  // is looked up at the call.
  engine::SceneObject& Overlay(engine::Ref<engine::SceneObject> MenuGame::*overlay) {
    return Live((Live(game().menuGame.Get()).*overlay).Get());
  }
  engine::Animator& Animator() { return Live(character().Object().GetComponent<engine::Animator>()); }
  StonePower& Ring() { return Live(Live(character().powerRing()).GetComponent<StonePower>()); }
  // Counts each destroyer's own switch, whatever the state of its parents, over the whole list
  // rather than just the expected places.
  int ActiveDestroyers() {
    int active = 0;
    for (const auto& destroyer : Ring()._listDestroyer) active += Live(destroyer.Get()).ActiveSelf() ? 1 : 0;
    return active;
  }
  // Call this before the power is activated. A power without an entry in AllPowerLevel is passed
  // over silently, and the test then runs at whatever level the game uses.
  void SetLevel(Power_e power, int level) {
    for (LevelPower& entry : game().AllPowerLevel) {
      if (entry.Power == power) entry.level = level;
    }
  }

  std::vector<Power_e> raised;
};

// Walks one timeline with checks on both sides of each moment: 0.45 and 0.55 s around the stone at
// 0.5 s, then 1.2 and 1.3 s around the restart at 1.25 s. Changing one wait shifts all the later
// checks.
TEST_F(CharacterTest, ADoorPowerHaltsShowsTheStoneAtHalfASecondAndRunsAgainAtOneAndAQuarter) {
  Character& hero = character();
  world.Logs().Clear();

  hero.TakePower(Power_e::Time);
  EXPECT_EQ(player().speed, 0.0f);
  EXPECT_EQ(Plays("Stone"), 1);
  world.RunSeconds(0.45);
  EXPECT_FALSE(Stone(Power_e::Time).ActiveSelf());
  EXPECT_TRUE(ChildrenNamed(StonePos(), "StoneFlash").empty());
  EXPECT_EQ(Animator().CurrentStateName(), "TakePower");

  world.RunSeconds(0.1);
  EXPECT_TRUE(hero.IsStoneActive(Power_e::Time));
  EXPECT_EQ(raised, std::vector<Power_e>{Power_e::Time});
  EXPECT_TRUE(Overlay(&MenuGame::time).ActiveSelf());
  EXPECT_EQ(Plays("Timer"), 1);
  const std::vector<engine::SceneObject*> flashes = ChildrenNamed(StonePos(), "StoneFlash");
  ASSERT_EQ(flashes.size(), 1u);
  engine::SceneObject& flash = *flashes.front();
  const engine::LookAtConstraint& lookAt = Live(flash.GetComponent<engine::LookAtConstraint>());
  EXPECT_EQ(lookAt.GetSource(0).source.Get(), &Live(Live(OVBehaviour::CAM.Get()).ovCamera.Get()).Object());
  EXPECT_EQ(lookAt.GetSource(0).weight, 1.0f);
  const glm::vec4 color = Live(flash.GetComponent<engine::SpriteRenderer>()).Color();
  EXPECT_NEAR(color.g, 0.85f, kEps) << "the Time stone's green";
  // Strictly between 0 and 1: the fade has begun but has not finished.
  EXPECT_LT(color.a, 1.0f) << "fading";
  EXPECT_GT(color.a, 0.0f);
  EXPECT_EQ(player().speed, 0.0f) << "still paused after the stone";

  world.RunSeconds(0.65);  // 1.2 s after the door
  EXPECT_EQ(player().speed, 0.0f);
  world.RunSeconds(0.1);
  EXPECT_EQ(player().speed, Player::BASE_SPEED);
  world.RunSeconds(0.25);  // 1 s after the flash appeared, before it ends itself
  // The door is 1.55 s back, so the flash is about 1.05 s old. The reference taken at 0.55 s is
  // still read here, so the flash has to outlive its own fade.
  EXPECT_EQ(Live(flash.GetComponent<engine::SpriteRenderer>()).Color().a, 0.0f) << "faded out in 1 s";
  // The log was cleared before the door, so this covers the whole timeline: nothing at Warning or
  // above may appear.
  for (const engine::LogLine& line : world.Logs().Lines()) {
    EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
  }
}

TEST_F(CharacterTest, APowerAlreadyHeldOnlyPlaysTheStoneSound) {
  Character& hero = character();
  hero.TakePower(Power_e::Reality);
  world.RunSeconds(1.5);
  ASSERT_TRUE(hero.IsStoneActive(Power_e::Reality));
  // 7 is a marker set after the first pause has ended. A second halt would turn it into 0, and a
  // second restart would replace it with the base speed.
  player().speed = 7;

  hero.TakePower(Power_e::Reality);
  world.RunSeconds(0.6);
  EXPECT_TRUE(ChildrenNamed(StonePos(), "StoneFlash").empty()) << "the first flash has ended; no second one";
  // 1.5 s after the second door, past the 1.25 s at which a pause would have set the speed again.
  world.RunSeconds(0.9);

  EXPECT_EQ(player().speed, 7.0f) << "no halt, no SetNormal";
  EXPECT_EQ(Plays("Stone"), 2);
  EXPECT_EQ(Plays("Disappear"), 1);
  EXPECT_EQ(raised.size(), 1u);
}

TEST_F(CharacterTest, MindAtLevelTwoRaisesTheBaseSpeedAndFliesWithTheShortShape) {
  SetLevel(Power_e::Mind, 2);
  Character& hero = character();
  const glm::vec3 walking = hero.Object().Transform().LocalPosition();

  hero.TakePower(Power_e::Mind);
  world.RunSeconds(0.6);

  EXPECT_FLOAT_EQ(player().baseSpeed(), 33.5f);
  EXPECT_EQ(player().speed, 0.0f) << "the pause still holds";
  ExpectNear(hero.Object().Transform().LocalPosition(), walking + glm::vec3(0, 6.5f, 0), "lifted");
  const engine::CapsuleCollider& capsule = Live(hero.capsuleCollider());
  ExpectNear(capsule.Center(), {0.9f, -3.8f, 0}, "flying centre");
  EXPECT_FLOAT_EQ(capsule.Radius(), 1.3f);
  EXPECT_FLOAT_EQ(capsule.Height(), 2.6f);
  EXPECT_TRUE(Animator().GetBool("Fly"));
  EXPECT_TRUE(Overlay(&MenuGame::spirit).ActiveSelf());
  EXPECT_EQ(Plays("Mind"), 1);

  world.RunSeconds(0.7);
  EXPECT_FLOAT_EQ(player().speed, 33.5f) << "the pause ends at the new base speed";
  EXPECT_EQ(Animator().CurrentStateName(), "Fly");
}

// The expected count is written out, not computed from the level, so the test does not repeat the
// rule it checks.
struct RingCase {
  int level;
  int destroyers;
};

class PowerRing : public CharacterTest, public ::testing::WithParamInterface<RingCase> {};

// Calls ActivatePower directly, without the door's pause, so the destroyers, sound and overlay are
// checked before a single frame runs. Forward then goes from +z to +x, -z and -x, one quarter turn
// at a time.
TEST_P(PowerRing, SwitchesOnLevelPlusTwoDestroyersAndSpinsAQuarterTurnEveryQuarterSecond) {
  SetLevel(Power_e::Power, GetParam().level);
  engine::SceneObject& ring = Live(character().powerRing());

  character().ActivatePower(Power_e::Power);

  EXPECT_EQ(ActiveDestroyers(), GetParam().destroyers);
  EXPECT_EQ(Plays("Power"), 1);
  EXPECT_TRUE(Overlay(&MenuGame::power).ActiveSelf());
  world.RunSeconds(0.75);  // three quarter turns: forward now points along -x
  ExpectNear(ring.Transform().Forward(), {-1, 0, 0}, "ring forward after 0.75 s");
}

// The lowest and highest levels that the ring's own test covers: 0 + 2 = 2 destroyers and 3 + 2 =
// 5.
INSTANTIATE_TEST_SUITE_P(Levels, PowerRing, ::testing::Values(RingCase{0, 2}, RingCase{3, 5}),
                         [](const auto& param) { return "Level" + std::to_string(param.param.level); });

// Switches on five powers at once, Soul not among them, and adds a wave, so that the reset has a
// stone, shape, speed and counter to undo.
TEST_F(CharacterTest, ResetTakesBackEveryPower) {
  Character& hero = character();
  engine::SceneObject& ring = Live(hero.powerRing());
  for (Power_e power : {Power_e::Time, Power_e::Reality, Power_e::Space, Power_e::Mind, Power_e::Power}) {
    hero.ActivatePower(power);
  }
  hero.AddPowerWave();
  world.RunSeconds(0.3);

  hero.Reset();
  // Long enough for two more quarter turns: a ring still spinning would now face -z instead of +z.
  world.RunSeconds(0.5);

  for (const engine::Ref<Orvane::Stone>& stone : hero.stones()) EXPECT_FALSE(Live(stone.Get()).Object().ActiveSelf());
  // The ring object itself stays on; only its destroyers are switched off.
  EXPECT_TRUE(ring.ActiveSelf());
  EXPECT_EQ(ActiveDestroyers(), 0);
  ExpectNear(ring.Transform().Forward(), {0, 0, 1}, "the ring no longer turns");
  const engine::CapsuleCollider& capsule = Live(hero.capsuleCollider());
  ExpectNear(capsule.Center(), {0.42f, -2, 0}, "walking centre");
  EXPECT_FLOAT_EQ(capsule.Height(), 5.0f);
  ExpectNear(hero.Object().Transform().LocalPosition(), {0, 4.63f, 0}, "back at the start");
  EXPECT_EQ(player().speed, Player::BASE_SPEED);
  EXPECT_EQ(player().baseSpeed(), Player::BASE_SPEED);
  EXPECT_EQ(hero.additionalPowerWave, 0);
  EXPECT_FALSE(Animator().GetBool("Fly"));
  EXPECT_EQ(Animator().CurrentStateName(), "Idle");
}

// The effect is looked for under the map, not under the character, at the place where the
// character stood. The state is checked at about 0.9 s and 1.05 s, on both sides of the one second
// delay.
TEST_F(CharacterTest, LosingLeavesTheDeathEffectAndReachesLoseOneSecondLater) {
  Character& hero = character();
  const glm::vec3 at = hero.Object().Transform().Position();

  hero.Lose();
  world.RunFrames(1);

  EXPECT_FALSE(hero.isAlive());
  EXPECT_EQ(Plays("Death"), 1);
  EXPECT_EQ(Animator().CurrentStateName(), "Dead");
  const std::vector<engine::SceneObject*> effects = ChildrenNamed(MapObject(), "DeathFx");
  ASSERT_EQ(effects.size(), 1u);
  ExpectNear(effects.front()->Transform().Position(), at, "the death effect");
  world.RunSeconds(0.9);
  EXPECT_EQ(game().state(), States::Playing);
  world.RunSeconds(0.15);
  EXPECT_EQ(game().state(), States::Lose);
}

// Only the first outcome of a level counts.
TEST_F(CharacterTest, AnObstacleHitAfterTheFinishChangesNothing) {
  world.Logs().Clear();
  character().Win();
  // The loss comes between the finish and its snap, while the state is still Playing, so the
  // character has to remember that the level is already decided.
  world.RunSeconds(0.3);
  character().Lose();
  world.RunSeconds(1.5);
  EXPECT_EQ(game().state(), States::Win);
  EXPECT_EQ(Plays("Death"), 0);
  EXPECT_EQ(LogLines(world.Logs(), engine::LogLevel::Info, "Win Clack"), 1);
}

// Both calls come in the same frame. The 1.5 s wait covers the one second a loss needs and the
// half second in which a win would have snapped.
TEST_F(CharacterTest, AFinishAfterALossChangesNothing) {
  world.Logs().Clear();
  character().Lose();
  character().Win();
  world.RunSeconds(1.5);
  EXPECT_EQ(game().state(), States::Lose);
  EXPECT_EQ(Plays("Snap"), 0);
  EXPECT_EQ(LogLines(world.Logs(), engine::LogLevel::Info, "Win Clack"), 0);
}

TEST_F(CharacterTest, TheFinishSnapsAndWinsWithNoMultiplierWhenNothingIsHeld) {
  MenuWin& win = Live(game().menuWin.Get());
  // A stale value, so that the 0 checked below must have been written by this win.
  win.mult = 4;

  character().Win();
  world.RunSeconds(0.3);
  EXPECT_EQ(game().state(), States::Playing) << "the snap has not come yet";
  EXPECT_EQ(Animator().CurrentStateName(), "Clack");
  EXPECT_FALSE(Animator().GetBool("Walk"));
  world.RunSeconds(0.2);

  EXPECT_EQ(game().state(), States::Win);
  EXPECT_EQ(win.mult, 0);
  EXPECT_EQ(Plays("Snap"), 1);
  EXPECT_EQ(Plays("Disintegrate"), 0) << "a snap after the finish ends the level instead";
  // The finish puts its flash under the map, whereas a door power's flash sits under "Stone Pos".
  EXPECT_EQ(ChildrenNamed(MapObject(), "StoneFlash").size(), 1u) << "the snap's flash";
}

// The counterpart of the snap at the finish: here it also plays "Disintegrate", and the level goes
// on.
TEST_F(CharacterTest, TheSoulPowerSnapsWhileRunning) {
  character().TakePower(Power_e::Soul);
  world.RunSeconds(1.0);
  EXPECT_TRUE(character().isAlive());
  EXPECT_EQ(Plays("Snap"), 1);
  EXPECT_EQ(Plays("Disintegrate"), 1);
  EXPECT_EQ(game().state(), States::Playing);
}

// Holding Time makes a wave due, but the empty reference leaves nothing to launch it. The level
// must still end, with multiplier 0 and a single error. The expected text names Map0, so the test
// depends on the map the game starts with.
TEST_F(CharacterTest, AWaveDueWithoutAnEndManagerIsLoggedAndTheLevelWon) {
  game().endManager = {};
  world.Logs().Clear();
  character().ActivatePower(Power_e::Time);

  character().Win();
  world.RunSeconds(0.5);

  EXPECT_EQ(game().state(), States::Win);
  EXPECT_EQ(Live(game().menuWin.Get()).mult, 0);
  EXPECT_EQ(LogLines(world.Logs(), engine::LogLevel::Error, "No end manager in Map0: the level is won without walls"), 1);
}

// The shipped content with one folder more: an end manager and the wave it launches.
class EndContent {
 public:
  EndContent() {
    for (const auto& entry : std::filesystem::directory_iterator(engine::testing::RepositoryContent())) {
      // Links each top-level entry instead of copying it. Anything written below a linked folder
      // would land in the repository's own content.
      std::filesystem::create_directory_symlink(entry.path(), dir_ / entry.path().filename());
    }
    // A real folder in the temporary directory. Its name must stay unused by the shipped content,
    // or the wave would be written through a link.
    std::filesystem::create_directories(dir_ / "Probe");
    std::ofstream(dir_ / "Probe" / "Wave.json") << R"({"name": "Wave", "components": [{"type": "EnergyWave"}]})";
  }
  const std::filesystem::path& Path() const { return dir_.Path(); }

 private:
  engine::testing::TempDir dir_;
};

// Member order matters: `content` comes before `world`, which is built from its path, and
// `device_` comes after `world`, whose clock it uses.
class CharacterEndTest : public ::testing::Test {
 protected:
  CharacterEndTest() {
    device_ = std::make_unique<engine::AudioDevice>(engine::AudioDeviceSettings{engine::AudioOutput::Null},
                                                    world.GetEngine().RealTime());
    world.GetScene().Services().Provide(*device_);
    Velmora::StartServices(world.GetScene());
    world.RunFrames(1);
    EXPECT_TRUE(world.GetEngine().LoadScene("Scenes/Game"));
    world.RunFrames(1);
    Game& game = Live(OVBehaviour::GAME.Get());
    game.Reset();
    game.SetState(Game::States::Playing);
    // Spawned once the level is running, with a frame to start in. The test asserts
    // game.endManager before relying on it.
    world.Spawn(R"({"name": "End", "components": [{"type": "EndManager", "_energyWave": "Probe/Wave"}]})");
    world.RunFrames(1);
  }
  // `device_` is destroyed before `world`, so it is withdrawn first and the scene's services do
  // not keep a dead device.
  ~CharacterEndTest() override { world.GetScene().Services().Withdraw<engine::AudioDevice>(); }

  EndContent content;
  GameCoreWorld world{content.Path()};

 private:
  std::unique_ptr<engine::AudioDevice> device_;
};

// Space is held, so the finish launches a wave instead of winning. At 0.5 s, when a finish with
// nothing held has already won, the state is still Playing.
TEST_F(CharacterEndTest, AHeldStoneLaunchesTheEnergyWaveFromTheCharacter) {
  Game& game = Live(OVBehaviour::GAME.Get());
  Character& hero = Live(Live(OVBehaviour::PLAYER.Get()).character.Get());
  ASSERT_TRUE(game.endManager);
  hero.ActivatePower(Power_e::Space);
  const glm::vec3 at = hero.Object().Transform().Position();

  hero.Win();
  world.RunSeconds(0.5);

  engine::SceneObject& map = Live(game.map.Get()).Object();
  const std::vector<engine::SceneObject*> waves = ChildrenNamed(map, "Wave");
  ASSERT_EQ(waves.size(), 1u);
  ExpectNear(waves.front()->Transform().Position(), at, "launched from the character");
  ExpectNear(waves.front()->Transform().Forward(), {0, 0, 1}, "no rotation");
  EXPECT_TRUE(waves.front()->GetComponent<EnergyWave>());
  EXPECT_EQ(game.state(), States::Playing) << "the wave decides the win";
}

}  // namespace
}  // namespace Orvane::testing
