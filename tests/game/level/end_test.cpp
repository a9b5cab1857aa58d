/*
 * Launches energy waves at a row of end walls inside the running game scene and checks the walls,
 * the win menu and the game state that result. SetUp starts play and swaps in a bare level,
 * LoadRow places a row under it, and Launch copies the wave held by the row's end manager, so
 * LoadRow has to come before Launch or any wall lookup. From there the tests run frames, or raise
 * a contact by hand, and read back the counters. Whatever is still in the log when a test ends is
 * judged by TearDown.
 */
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/level/end_manager.h"
#include "game/level/energy_wave.h"
#include "game/level/wall_end.h"
#include "game/level/wall_end_manager.h"
#include "game/player/stone.h"
#include "platform/data/instantiate.h"
#include "platform/data/template_loader.h"
#include "platform/motion/constraints.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particle_system.h"
#include "tests/game/core/game_scene_fixture.h"

namespace Orvane::testing {
namespace {

using States = Game::States;

constexpr float kRowZ = 20.0f;
// Differs from kSpaceColor and from the extra waves' colour, so a wave's colour tells which source
// it came from.
constexpr glm::vec4 kTimeColor{0.2f, 0.4f, 1.0f, 1.0f};
constexpr glm::vec4 kSpaceColor{0.1f, 0.9f, 0.9f, 1.0f};

// The shipped end row under a stand-in level copy in place of the game's own map, so the row is
// the only one in the scene whatever the shipped maps carry. The row starts at its finish, kRowZ
// ahead of the character, who stays out of it.
class EndRowTest : public GameSceneTest {
 protected:
  void SetUp() override {
    StartGame();
    Play();
    GetScene().Destroy(Live(game().map.Get()).Object());
    // Destroying takes a frame to finish; until then the shipped map and whatever row it carries
    // would still be in the scene.
    world.RunFrames(1);
    level_ = &Copy(R"({"name": "Stand-in Map", "components": [{"type": "Map"}]})", &game().Object());
    game().map = level_->GetComponent<Map>();
  }

  // Nothing here is bad data: no warning, no error. The stand-in holds no track of its own, so
  // the map's own report that it cannot be played is expected.
  void TearDown() override {
    for (const engine::LogLine& line : world.Logs().Lines()) {
      if (line.text.starts_with("[Map] Stand-in Map")) continue;
      EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
    }
  }

  void LoadRow(std::string_view text = R"({"template": "Templates/Level/EndRow"})") {
    engine::Placement at;
    at.position = glm::vec3(0.0f, 0.0f, kRowZ);
    row_ = &Copy(text, level_, at);
    world.RunFrames(1);  // the row's first activation numbers the walls
  }

  engine::SceneObject& Copy(std::string_view text, engine::SceneObject* parent,
                            const std::optional<engine::Placement>& at = std::nullopt) {
    engine::LoadErrors errors;
    const auto source = engine::ParseTemplate(world.GetResources(), "Test", text, errors);
    for (const std::string& line : errors.Lines()) ADD_FAILURE() << line;
    return engine::Instantiate(GetScene(), Live(source.get()), parent, at);
  }

  engine::Scene& GetScene() { return world.GetScene(); }
  EndManager& end() { return Live(game().endManager.Get()); }
  WallEndManager& row() { return Live(end().wallManager()); }
  // Searches by ID because list order need not follow the numbers: the three-wall row lists 2, 7,
  // 1. With no match there is nothing to return a reference to, so the test program aborts.
  Wall_End& Wall(int id) {
    for (const engine::Ref<Wall_End>& ref : row().walls()) {
      Wall_End* wall = ref.Get();
      if (wall && wall->ID == id) return *wall;
    }
    ADD_FAILURE() << "no wall " << id;
    std::abort();
  }
  // Takes a disabled box collider as the sign of a break. The wall object itself outlives the
  // break, which is why Wall can still find it.
  bool Broken(int id) {
    Wall_End& wall = Wall(id);
    return !Live(wall.Object().GetComponent<engine::BoxCollider>()).Enabled();
  }
  MenuWin& win() { return Live(game().menuWin.Get()); }

  // One stone per power, Soul first, as a character holds them; `levels` marks the held ones.
  std::vector<engine::Ref<Stone>> Stones(const std::vector<std::pair<Power_e, glm::vec4>>& held) {
    std::vector<engine::Ref<Stone>> stones;
    engine::SceneObject& holder = GetScene().CreateObject("Stones", level_);
    // Makes a stone for each power, held or not, so that a stone's index equals its enum value;
    // being active is what marks it as held.
    for (int p = 0; p < kPowerCount; ++p) {
      engine::SceneObject& object = GetScene().CreateObject("Stone", &holder);
      Stone& stone = object.AddComponent<Stone>();
      stone.StonePower = static_cast<Power_e>(p);
      object.SetActive(false);
      for (const auto& [power, color] : held) {
        if (power == stone.StonePower) {
          stone.ColorStone = color;
          object.SetActive(true);
        }
      }
      stones.emplace_back(stone);
    }
    return stones;
  }

  // Changes existing entries only: a power with no entry in the table is silently left as it was.
  void SetLevel(Power_e power, int level) {
    for (LevelPower& entry : game().AllPowerLevel) {
      if (entry.Power == power) entry.level = level;
    }
  }

  // The character's end: a fresh copy of the row's wave at the finish, launched.
  EnergyWave& Launch(const std::vector<engine::Ref<Stone>>& stones, int extra) {
    engine::Placement at;
    at.position = glm::vec3(0.0f, 1.0f, kRowZ);
    engine::SceneObject& copy = engine::Instantiate(GetScene(), Live(end().EnergyWave()), level_, at);
    EnergyWave& wave = Live(copy.GetComponent<EnergyWave>());
    wave.SetWave(stones, extra);
    return wave;
  }

  static std::vector<glm::vec4> ColumnColors(const EnergyWave& wave) {
    std::vector<glm::vec4> colors;
    for (const engine::Ref<engine::SceneObject>& effect : wave.cuurentWaves()) {
      colors.push_back(Live(Live(effect.Get()).GetComponent<engine::ParticleSystem>()).StartColor());
    }
    return colors;
  }

  // Looks at direct children only, so an effect is counted if it hangs from the level itself and
  // not from the wall or wave that caused it.
  int CountUnderLevel(std::string_view name) {
    int count = 0;
    for (int i = 0; i < level_->ChildCount(); ++i) count += level_->Child(i).Name() == name ? 1 : 0;
    return count;
  }

  engine::SceneObject* level_ = nullptr;
  engine::SceneObject* row_ = nullptr;
};

TEST_F(EndRowTest, TheShippedRowIsNumberedAndGradedFromItsFirstActivation) {
  LoadRow();
  ASSERT_EQ(row().walls().size(), 10u);
  EXPECT_EQ(game().endManager.Get()->wallManager(), &row());
  for (int k = 1; k <= 10; ++k) {
    SCOPED_TRACE(k);
    Wall_End& wall = Wall(k);
    // Wall k samples the ramp at k / 10: wall 1 at 0.1 and wall 10 at 1.0, the very end of it.
    const glm::vec4 expected = row().gradient().Evaluate(static_cast<float>(k) / 10.0f);
    EXPECT_EQ(Live(wall.text()).Text(), "X" + std::to_string(k));
    EXPECT_EQ(wall.wallColor, expected);
    EXPECT_EQ(Live(Live(wall.render()).Material()).Color(), expected);
    EXPECT_NE(wall.Object().Tag().find("WallEnd"), std::string::npos);
  }
  EXPECT_EQ(Wall(10).wallColor, glm::vec4(0.9f, 0.15f, 0.1f, 1.0f)) << "the last wall takes the end colour";
  const auto shared = world.GetResources().Load<engine::Material>("Materials/ShowcaseCream");
  EXPECT_EQ(Live(shared.get()).Color(), glm::vec4(1.0f, 0.97f, 0.85f, 1.0f)) << "the walls colour copies of their own";
}

// Three walls, one numbered out of range: N is 3, the others take 1/3 and 2/3 of the ramp.
TEST_F(EndRowTest, AWallNumberedOutsideTheRowKeepsItsTemplateLook) {
  // The ramp runs from black to blue, so a wall's blue channel is the fraction it was graded at:
  // ID 2 gives 2/3, ID 1 gives 1/3, and ID 7 lies beyond the three walls.
  LoadRow(R"({"name": "Row", "components": [{"type": "EndManager", "_wManager": "#walls"}], "children": [
    {"name": "Walls", "components": [{"type": "WallEndManager", "id": "walls", "_gradient": {"colorKeys": [
        {"color": [0, 0, 0, 1], "time": 0}, {"color": [0, 0, 1, 1], "time": 1}]}}], "children": [
      {"template": "Templates/Level/WallEnd", "name": "A", "components": [{"type": "Wall_End", "ID": 2}]},
      {"template": "Templates/Level/WallEnd", "name": "B", "components": [{"type": "Wall_End", "ID": 7}]},
      {"template": "Templates/Level/WallEnd", "name": "C", "components": [{"type": "Wall_End", "ID": 1}]}]}]})");

  ASSERT_EQ(row().walls().size(), 3u);
  std::vector<Wall_End*> walls;
  for (const engine::Ref<Wall_End>& wall : row().walls()) walls.push_back(&Live(wall.Get()));
  EXPECT_EQ(walls[0]->Object().Name(), "A") << "hierarchy order";
  EXPECT_EQ(Live(walls[0]->text()).Text(), "X2");
  EXPECT_NEAR(walls[0]->wallColor.b, 2.0f / 3.0f, 1e-6f);
  EXPECT_EQ(Live(walls[2]->text()).Text(), "X1");
  EXPECT_NEAR(walls[2]->wallColor.b, 1.0f / 3.0f, 1e-6f);
  EXPECT_EQ(Live(walls[1]->text()).Text(), "X") << "untouched";
  EXPECT_EQ(walls[1]->wallColor, glm::vec4(1.0f));
}

TEST_F(EndRowTest, TimeAtTwoAndSpaceAtZeroBreakFourWallsInFlight) {
  LoadRow();
  // A held stone yields its level plus one waves: 3 for Time at 2 and 1 for Space at 0, four in
  // all.
  SetLevel(Power_e::Time, 2);
  SetLevel(Power_e::Space, 0);
  EnergyWave& wave = Launch(Stones({{Power_e::Time, kTimeColor}, {Power_e::Space, kSpaceColor}}), 0);

  ASSERT_EQ(wave.waves.size(), 2u);
  EXPECT_EQ(wave.waves[0].NbWave, 3);
  EXPECT_EQ(wave.waves[0].ColorWave, kTimeColor);
  EXPECT_EQ(wave.waves[1].NbWave, 1);
  EXPECT_EQ(wave.waves[1].ColorWave, kSpaceColor);
  EXPECT_EQ(wave.cuurentWaves().size(), 1u) << "the first wave is out at once";

  // One wave leaves per frame, so three frames after the first the column holds all four.
  world.RunFrames(3);
  EXPECT_EQ(ColumnColors(wave), (std::vector<glm::vec4>{kTimeColor, kTimeColor, kTimeColor, kSpaceColor}));
  const engine::SceneObject& back = Live(wave.cuurentWaves()[3].Get());
  // Three gaps of 2.5 put the fourth wave 7.5 behind the first; 7.0 leaves some slack.
  EXPECT_LT(back.Transform().LocalPosition().z, Live(wave.cuurentWaves()[0].Get()).Transform().LocalPosition().z - 7.0f)
      << "each wave 2.5 behind the one before";
  EXPECT_EQ(Live(Live(OVBehaviour::CAM.Get()).Object().GetComponent<engine::PositionConstraint>()).GetSource(0).source.Get(),
            &wave.Object())
      << "the camera follows the wave";
  EXPECT_GT(Plays("Wave"), 0);
  EXPECT_EQ(game().state(), States::Playing);

  world.RunSeconds(1.0);
  EXPECT_EQ(game().state(), States::Win);
  EXPECT_EQ(win().mult, 4);
  EXPECT_EQ(win().colorMult, Wall(4).wallColor);
  for (int k = 1; k <= 4; ++k) EXPECT_TRUE(Broken(k)) << k;
  EXPECT_FALSE(Broken(5));
  EXPECT_EQ(wave.nbWallDestroyed, 4);
  // Waves left to spend: four at launch, minus one for each wall broken.
  EXPECT_EQ(wave.nbWall(), 0);
  EXPECT_TRUE(wave.cuurentWaves().empty());
  EXPECT_FALSE(wave.Object().ActiveSelf());
  EXPECT_EQ(CountUnderLevel("WaveBurst"), 1);
  EXPECT_EQ(CountUnderLevel("WallBroken"), 4);
  EXPECT_GT(Plays("WallBreak"), 0);
}

TEST_F(EndRowTest, ExtraWavesWithoutAStoneTakeTheirOwnColour) {
  LoadRow();
  // No stone is active here, so the launch consists of the two extra waves alone.
  EnergyWave& wave = Launch(Stones({}), 2);
  world.RunFrames(1);

  EXPECT_EQ(ColumnColors(wave), (std::vector<glm::vec4>(2, EnergyWave::kAdditionalWaveColor)));
  EXPECT_EQ(EnergyWave::kAdditionalWaveColor, glm::vec4(255.0f / 255, 80.0f / 255, 60.0f / 255, 1.0f));
  world.RunSeconds(1.0);
  EXPECT_EQ(win().mult, 2);
  EXPECT_EQ(game().state(), States::Win);
}

// An obstacle in the wave's way and a wall already broken both let it through untouched: the
// one wave it carries is still there for the next intact wall.
TEST_F(EndRowTest, OnlyAnIntactEndWallSpendsAWave) {
  LoadRow();
  // Spans y 0 to 4 around the wave's launch height of 1 and sits 5 ahead of it, so the wave has to
  // pass through it rather than over or beside it.
  Copy(R"({"name": "Obstacle", "tag": "Obstacle", "position": [0, 2, 25],
           "components": [{"type": "BoxCollider", "size": [8, 4, 1]}]})",
       level_);
  // Broken by hand before the launch, so it must add nothing to the wave's own count.
  Wall(1).DestroyWall();
  EnergyWave& wave = Launch(Stones({{Power_e::Time, kTimeColor}}), 0);

  world.RunSeconds(1.0);
  EXPECT_EQ(game().state(), States::Win);
  // One wall broken gives 1 although its number is 2: the multiplier counts breaks and does not
  // read the wall's ID.
  EXPECT_EQ(win().mult, 1);
  EXPECT_EQ(win().colorMult, Wall(2).wallColor);
  EXPECT_TRUE(Broken(2));
  EXPECT_FALSE(Broken(3));
  EXPECT_EQ(wave.nbWallDestroyed, 1);
}

TEST_F(EndRowTest, ABrokenWallFliesApartInItsColour) {
  LoadRow();
  Wall_End& wall = Wall(3);
  const glm::vec3 at = Live(wall.render()).Transform().Position();
  const int breaksBefore = Plays("WallBreak");

  wall.DestroyWall();
  EXPECT_EQ(Plays("WallBreak"), breaksBefore + 1);
  EXPECT_FALSE(Live(wall.render()).Object().ActiveSelf());
  EXPECT_FALSE(Live(wall.text()).Object().ActiveSelf());
  EXPECT_TRUE(Broken(3));

  ASSERT_EQ(CountUnderLevel("WallBroken"), 1);
  engine::SceneObject* broken = nullptr;
  for (int i = 0; i < level_->ChildCount(); ++i) {
    if (level_->Child(i).Name() == "WallBroken") broken = &level_->Child(i);
  }
  EXPECT_EQ(Live(broken).Transform().Position(), at);
  // Held across the frames below, so the pieces have to be switched off at the end of their
  // flight, not destroyed.
  const std::vector<engine::RigidBody*> pieces = broken->GetComponentsInChildren<engine::RigidBody>();
  ASSERT_FALSE(pieces.empty());
  for (engine::MeshRenderer* piece : broken->GetComponentsInChildren<engine::MeshRenderer>()) {
    EXPECT_EQ(Live(piece->Material()).Color(), wall.color());
  }

  world.RunFrames(2);
  for (engine::RigidBody* piece : pieces) {
    const glm::vec3 away = piece->Position() - at;
    EXPECT_GT(piece->Velocity().z, 45.0f) << "thrown forward";
    // z is zeroed so that the forward throw cannot satisfy the outward check by itself.
    EXPECT_GT(glm::dot(glm::vec3(piece->Velocity().x, piece->Velocity().y, 0.0f), away), 0.0f) << "and outwards";
  }
  world.RunSeconds(2.6);
  for (engine::RigidBody* piece : pieces) {
    EXPECT_NEAR(piece->Transform().LocalScale().x, 0.005f, 1e-4f);
    EXPECT_NEAR(piece->Transform().LocalScale().z, 0.05f, 1e-4f);
    EXPECT_FALSE(piece->Object().ActiveSelf()) << "shrunk to a speck, it leaves the world";
  }
}

// Walls met faster than one a frame: the second comes before any further wave is out. It still
// breaks and counts, and the wave it spent never shows; the launch's other waves go on.
TEST_F(EndRowTest, AWallMetWhileTheColumnIsEmptyStillBreaksAndCounts) {
  LoadRow();
  // No level is set, so the count relies on Time being at level 0 in a new game: one wave from the
  // stone plus the two extra.
  EnergyWave& wave = Launch(Stones({{Power_e::Time, kTimeColor}}), 2);  // three waves
  ASSERT_EQ(wave.cuurentWaves().size(), 1u);

  // The hook is called twice with no frame between: wall 1 spends the wave that is out, and wall 2
  // spends one that has not left yet.
  for (int k = 1; k <= 2; ++k) {
    engine::ComponentHooks::TriggerEnter(wave, Live(Wall(k).Object().GetComponent<engine::BoxCollider>()));
  }
  EXPECT_TRUE(wave.cuurentWaves().empty());
  EXPECT_TRUE(Broken(2));
  EXPECT_EQ(wave.nbWallDestroyed, 2);
  EXPECT_EQ(wave.nbWall(), 1) << "every wave of the launch is counted from its start";
  EXPECT_EQ(game().state(), States::Playing);

  // Three frames would be time enough for both remaining launches if the spent one were still to
  // come, so a single wave shows it was skipped.
  world.RunFrames(3);
  EXPECT_EQ(wave.cuurentWaves().size(), 1u) << "the wave spent unseen is not launched late";
  world.RunSeconds(1.0);
  EXPECT_EQ(game().state(), States::Win);
  EXPECT_EQ(win().mult, 3);
  EXPECT_TRUE(Broken(3));
  EXPECT_FALSE(Broken(4));
}

// More waves than walls: the row runs out first, and the level is won where it ends.
TEST_F(EndRowTest, AWaveThatOutlivesTheRowWinsWithEveryWallBroken) {
  LoadRow();
  SetLevel(Power_e::Time, 3);
  // Time at level 3 gives four, and the eight extra bring it to twelve, two more than there are
  // walls.
  EnergyWave& wave = Launch(Stones({{Power_e::Time, kTimeColor}}), 8);  // twelve waves, ten walls

  world.RunSeconds(0.7);  // X10 stands 35 ahead: 0.7 s at 50 per second
  EXPECT_EQ(wave.nbWallDestroyed, 10);
  EXPECT_EQ(game().state(), States::Playing) << "still inside the row";
  // With two waves unspent the count does not reach zero, so it is the end of the row that brings
  // the win.
  world.RunSeconds(0.3);
  EXPECT_EQ(game().state(), States::Win);
  EXPECT_EQ(win().mult, 10);
  EXPECT_EQ(win().colorMult, Wall(10).wallColor);
  EXPECT_FALSE(wave.Object().ActiveSelf());
  EXPECT_EQ(CountUnderLevel("WaveBurst"), 1);
}

}  // namespace
}  // namespace Orvane::testing
