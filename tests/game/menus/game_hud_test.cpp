// The in-game screen's level line, run bar and first-level hint, on the shipped game scene.

#include <gtest/gtest.h>

#include "game/menus/game_hud.h"
#include "services/core/a_data_manager.h"
#include "tests/game/core/game_scene_fixture.h"

namespace Orvane::testing {
namespace {

// Starting the scene is left to each test, because the saved level has to be written before
// StartGame.
class HudTest : public GameSceneTest {
 protected:
  GameHud& Hud() { return Live(Live(game().menuGame.Get()).Object().GetComponentInChildren<GameHud>()); }
  // Presses at y 700 and moves to y 900, with a frame run after each event so that the press and
  // the move arrive in different frames. No release is pushed, so the pointer is still down when
  // the helper returns.
  void Drag() {
    world.GetEngine().Input().Push({0, engine::PointerPhase::Down, {624, 700}});
    world.RunFrames(1);
    world.GetEngine().Input().Push({0, engine::PointerPhase::Move, {624, 900}});
    world.RunFrames(1);
  }
};

TEST_F(HudTest, TheFirstLevelTellsHowToRunUntilTheFirstDragAndTheBarFollowsTheRun) {
  StartGame();
  Play();
  GameHud& hud = Hud();
  EXPECT_EQ(Live(hud.tLevel.Get()).text, "Level 1");
  ASSERT_TRUE(Live(hud.dragHint.Get()).ActiveSelf());
  EXPECT_EQ(Live(hud.progress.Get()).FillAmount(), 0.0f);

  Drag();
  EXPECT_FALSE(Live(hud.dragHint.Get()).ActiveSelf());
  world.RunSeconds(1.0);
  // Two readings a second apart show that the bar keeps growing; a single one above zero would
  // not.
  const float early = Live(hud.progress.Get()).FillAmount();
  world.RunSeconds(1.0);
  EXPECT_GT(early, 0.0f);
  EXPECT_GT(Live(hud.progress.Get()).FillAmount(), early);
}

TEST_F(HudTest, LaterLevelsShowTheirNumberWithoutTheHint) {
  ADataManager::SetInt(DataManager::LEVEL, 4);
  StartGame();
  Play();
  EXPECT_EQ(Live(Hud().tLevel.Get()).text, "Level 4");
  EXPECT_FALSE(Live(Hud().dragHint.Get()).ActiveSelf());
}

}  // namespace
}  // namespace Orvane::testing
