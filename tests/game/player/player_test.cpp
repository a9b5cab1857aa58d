#include "game/player/player.h"

#include <string>

#include <gtest/gtest.h>

#include "game/player/cam.h"
#include "game/player/character.h"
#include "platform/motion/constraints.h"
#include "platform/physics/rigid_body.h"
#include "tests/game/core/game_scene_fixture.h"

namespace Orvane::testing {
namespace {

using States = Game::States;

int LogLines(engine::LogCapture& logs, engine::LogLevel level, const std::string& text) {
  int count = 0;
  for (const engine::LogLine& line : logs.Lines()) {
    if (line.level == level && line.text == text) ++count;
  }
  return count;
}

TEST_F(GameSceneTest, ChangeCharacterSwapsTheCopyTheBodyAndTheCameraTarget) {
  StartGame();
  const engine::Ref<Character> before = player().character;
  player().speed = 0;
  player().SetBaseSpeed(40);

  player().ChangeCharacter(CharacterType::Ririze);
  world.RunFrames(1);

  EXPECT_FALSE(before);
  Character& now = character();
  EXPECT_EQ(now.Object().Parent(), &player().Object());
  EXPECT_EQ(player().rbCharacter.Get(), now.Object().GetComponent<engine::RigidBody>());
  EXPECT_EQ(Live(Live(OVBehaviour::CAM.Get()).Object().GetComponent<engine::PositionConstraint>()).GetSource(0).source.Get(), &now.Object());
  EXPECT_EQ(player().speed, Player::BASE_SPEED) << "a fresh character resets both speeds";
  EXPECT_EQ(player().baseSpeed(), Player::BASE_SPEED);
}

TEST_F(GameSceneTest, ATypeWithoutATemplateKeepsTheCurrentCharacter) {
  StartGame();
  const engine::Ref<Character> before = player().character;
  world.Logs().Clear();

  player().ChangeCharacter(CharacterType::Panther);
  world.RunFrames(1);

  EXPECT_TRUE(before);
  EXPECT_EQ(player().character, before);
  EXPECT_EQ(LogLines(world.Logs(), engine::LogLevel::Error, "Character missing Player script list"), 1);
}

// The character's body is put where the track places its obstacles and its finish, and physics
// reports the contact.
struct Contact {
  const char* name;
  const char* target;  // an object of Map0
  States outcome;
  double afterSeconds;
};

class CharacterContact : public GameSceneTest, public ::testing::WithParamInterface<Contact> {};

TEST_P(CharacterContact, EndsTheLevelOnce) {
  StartGame();
  Play();
  const Contact& contact = GetParam();
  engine::SceneObject& target = Live(Live(game().map.Get()).Object().FindChild(contact.target));

  Live(player().rbCharacter.Get()).MovePosition(target.Transform().Position());
  world.RunFrames(3);
  EXPECT_FALSE(character().isAlive());
  world.RunSeconds(contact.afterSeconds);
  EXPECT_EQ(game().state(), contact.outcome);

  // Only the first outcome counts: a second contact of either kind changes nothing.
  character().Lose();
  character().Win();
  world.RunSeconds(1.5);
  EXPECT_EQ(game().state(), contact.outcome);
  EXPECT_EQ(Plays("Death"), contact.outcome == States::Lose ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Map0, CharacterContact,
                         ::testing::Values(Contact{"Obstacle", "Obstacle 1", States::Lose, 1.1},
                                           Contact{"Finish", "Finish", States::Win, 1.0}),
                         [](const ::testing::TestParamInfo<Contact>& param) { return std::string(param.param.name); });

TEST_F(GameSceneTest, ReachingTheFinishWithNoPowerWinsAtOnce) {
  StartGame();
  Play();
  world.Logs().Clear();
  MenuWin& win = Live(game().menuWin.Get());
  win.mult = 4;

  character().Win();
  world.RunSeconds(1.0);  // the snap animation's event ends the level

  EXPECT_EQ(game().state(), States::Win);
  EXPECT_EQ(win.mult, 0) << "no power, no wave: nothing multiplies the win";
  EXPECT_EQ(LogLines(world.Logs(), engine::LogLevel::Info, "Win Clack"), 1);
  EXPECT_EQ(Plays("Snap"), 1);
  EXPECT_EQ(player().pan(), glm::vec2(0.0f));
}

TEST_F(GameSceneTest, LosingWaitsForTheGameClock) {
  StartGame();
  Play();
  character().Lose();
  world.GetClock().SetTimeScale(0);  // a full-screen ad freezes the game
  world.RunSeconds(3);
  EXPECT_EQ(game().state(), States::Playing);
  world.GetClock().SetTimeScale(1);
  world.RunSeconds(1.1);
  EXPECT_EQ(game().state(), States::Lose);
}

}  // namespace
}  // namespace Orvane::testing
