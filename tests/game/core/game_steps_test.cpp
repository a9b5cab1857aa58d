// The state machine and the saved data alone, built against nothing above this folder: each
// step of a state change asks the flow for its effects in the order the step names them.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/data_manager.h"
#include "game/core/game.h"
#include "game/core/game_core_components.h"
#include "game/core/game_flow.h"
#include "tests/game/core/game_core_fixture.h"

namespace Orvane::testing {
namespace {

// Writes down each call, with what the state machine passed.
class RecordingFlow final : public GameFlow {
 public:
  std::vector<std::string> calls;
  // The answer LevelReady gives. It starts true so that SetState(Playing) goes through; a test
  // sets it to false to have the level refused.
  bool ready = true;

  void ChangeCharacter(Game&, CharacterType type) override {
    calls.push_back("character " + std::to_string(static_cast<int>(type)));
  }
  void InitCharacter(Game&) override { calls.push_back("init character"); }
  void HideAllMenus(Game&) override { calls.push_back("hide menus"); }
  void DisplayMenu(Game&, Game::States state) override {
    calls.push_back("display " + std::to_string(static_cast<int>(state)));
  }
  void SetWinMultiplier(Game&, int multiplier) override { calls.push_back("multiplier " + std::to_string(multiplier)); }
  void SetWinColour(Game&, glm::vec4) override { calls.push_back("colour"); }
  void DestroyMap(Game&) override { calls.push_back("destroy map"); }
  void TakeMap(Game&, engine::SceneObject&) override { calls.push_back("take map"); }
  bool LevelReady(const Game&) const override { return ready; }
  std::string MapName(const Game&) const override { return "MapX"; }
  void SubscribeObstacles(Game&) override { calls.push_back("subscribe obstacles"); }
  // Mind comes twice and Soul has no entry in the fixture's AllPowerLevel, so one list tests both
  // that duplicates are dropped and that powers without a level are left out.
  std::vector<Power_e> DoorPowers(const Game&) const override { return {Power_e::Mind, Power_e::Soul, Power_e::Mind}; }
  void CoinsChanged(Game&, int value, bool add) override {
    calls.push_back("coins " + std::to_string(value) + (add ? " added" : " removed"));
  }
};

class GameStepsTest : public ::testing::Test {
 protected:
  GameStepsTest() {
    // The recorder has to be in place before Game runs its first frame, because the calls for
    // entering Home are made in that frame and the first test checks them.
    InstallGameFlow(flow);
    engine::SceneObject& object = world.GetScene().CreateObject("Game");
    data = &object.AddComponent<DataManager>();
    game = &object.AddComponent<Game>();
    game->AllPowerLevel = {{Power_e::Mind, 0}, {Power_e::Time, 0}};
    world.RunFrames(1);
  }
  // This body runs before the members are destroyed, and flow is destroyed before world. Putting
  // the earlier flow back here keeps the installed one from being a dead recorder while the world
  // is torn down.
  ~GameStepsTest() override { InstallGameFlow(unset); }

  // The calls made since the last look.
  std::vector<std::string> Calls() { return std::exchange(flow.calls, {}); }

  GameCoreWorld world{{}, RegisterGameCoreComponents};
  RecordingFlow flow;
  // Bound while the members are initialised, before the constructor body installs the recorder, so
  // it refers to the flow that was in place beforehand.
  GameFlow& unset = Flow();
  DataManager* data = nullptr;
  Game* game = nullptr;
};

// The numbers in the recorded calls are enum values: display 1 is Home, 2 Playing, 3 Lose and 4
// Win. Calls() empties the record, so each check sees only the steps since the one before it.
TEST_F(GameStepsTest, EachStateAsksForItsEffectsInTheOrderOfItsStep) {
  // Home at start: Ririze, the menus, then the level reset with the chosen character (no level
  // loader here, so no map is taken).
  EXPECT_EQ(Calls(), (std::vector<std::string>{"character 0", "hide menus", "display 1", "destroy map", "character 0"}));

  game->SetState(Game::States::Playing);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"subscribe obstacles", "init character", "hide menus", "display 2"}));
  EXPECT_TRUE(world.Logs().Contains("[Game] level 1 started on map MapX"));

  game->SetState(Game::States::Lose);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"hide menus", "display 3"}));
  EXPECT_EQ(game->multiLose, 1);

  game->SetState(Game::States::Home);
  // The calls of going home and playing again are thrown away, so that the next check holds the
  // Win step alone.
  Calls();
  game->SetState(Game::States::Playing);
  Calls();
  game->SetState(Game::States::Win);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"hide menus", "display 4"}));
  // The win moves the saved level from 1 to 2 and clears the count of losses that the earlier Lose
  // had raised to 1.
  EXPECT_EQ(data->GetLevel(), 2);
  EXPECT_EQ(game->multiLose, 0);
}

// The refusal has to come before any effect: the state stays Home and not even the obstacle
// subscription is asked for.
TEST_F(GameStepsTest, ALevelTheFlowCannotPlayKeepsTheGameHome) {
  Calls();
  flow.ready = false;
  game->SetState(Game::States::Playing);
  EXPECT_EQ(game->state(), Game::States::Home);
  EXPECT_EQ(Calls(), std::vector<std::string>{});
}

TEST_F(GameStepsTest, TheSavedDataRaisesTheCoinEventAndTheDoorsGiveTheUpgradablePowersOnce) {
  Calls();
  data->AddCoins(300);
  data->RemoveCoins(100);
  // The event carries the new total, not the amount: 300 less 100 is reported as 200.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"coins 300 added", "coins 200 removed"}));

  game->SetMapPower();
  EXPECT_EQ(game->PowerMap(), std::vector<Power_e>{Power_e::Mind});

  game->ChangeCharacterType(CharacterType::Zeve);
  EXPECT_EQ(Calls(), std::vector<std::string>{"character 2"});
  EXPECT_EQ(data->GetCharacterType(), std::vector<CharacterType>{CharacterType::Zeve});
}

}  // namespace
}  // namespace Orvane::testing
