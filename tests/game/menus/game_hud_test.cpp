// The in-game screen's level line, run bar and first-level hint, on the shipped game scene.

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "game/menus/game_hud.h"
#include "game/menus/gesture_hand.h"
#include "services/core/a_data_manager.h"
#include "tests/game/core/game_scene_fixture.h"

namespace Orvane::testing {
namespace {

class HudTest : public GameSceneTest {
 protected:
  GameHud& Hud() { return Live(Live(game().menuGame.Get()).Object().GetComponentInChildren<GameHud>()); }
  // Presses, then moves 200 units along y with x unchanged, a frame apart so that the two events
  // are handled in separate frames. No release is pushed, so the finger stays down afterwards.
  void Drag() {
    world.GetEngine().Input().Push({0, engine::PointerPhase::Down, {624, 700}});
    world.RunFrames(1);
    world.GetEngine().Input().Push({0, engine::PointerPhase::Move, {624, 900}});
    world.RunFrames(1);
  }
};

TEST_F(HudTest, TheFirstLevelShowsHowToRunUntilTheFirstDragAndTheBarFollowsTheRun) {
  StartGame();
  Play();
  GameHud& hud = Hud();
  EXPECT_EQ(Live(hud.tLevel.Get()).text, "Level 1");
  ASSERT_TRUE(Live(hud.dragHint.Get()).ActiveSelf());
  EXPECT_EQ(Live(hud.progress.Get()).FillAmount(), 0.0f);

  // The hand drags to both sides of where it rests and back, pressed whenever it is away.
  engine::SceneObject& hand = Live(Live(hud.dragHint.Get()).FindChild("Gesture Hand"));
  const float sweep = Live(hand.GetComponent<GestureHand>()).sweep;
  // Held by reference, so each read in the loop below gives the current frame's position.
  const engine::RectLayout& placed = Live(hand.GetComponent<engine::RectLayout>());
  const float rest = placed.anchoredPosition.x;
  float leftmost = rest;
  float rightmost = rest;
  int liftedAway = 0;
  for (int frame = 0; frame < 180; ++frame) {
    world.RunFrames(1);
    const float x = placed.anchoredPosition.x;
    leftmost = std::min(leftmost, x);
    rightmost = std::max(rightmost, x);
    // Counts frames where the hand is more than half a sweep from rest yet at full size; a pressed
    // hand is drawn smaller than 1.
    if (std::abs(x - rest) > sweep * 0.5f && hand.Transform().LocalScale().x >= 1.0f) ++liftedAway;
  }
  // The 5% slack allows for frames that fall just before or after the exact turning point.
  EXPECT_LT(leftmost, rest - sweep * 0.95f);
  EXPECT_GT(rightmost, rest + sweep * 0.95f);
  EXPECT_EQ(liftedAway, 0) << "frames in which the hand drags without holding";

  Drag();
  EXPECT_FALSE(Live(hud.dragHint.Get()).ActiveSelf());
  // At rest for the next time it shows.
  EXPECT_EQ(placed.anchoredPosition.x, rest);
  EXPECT_EQ(hand.Transform().LocalScale().x, 1.0f);
  world.RunSeconds(1.0);
  EXPECT_FALSE(Live(hud.dragHint.Get()).ActiveSelf()) << "the hint came back while the level went on";
  // Sampled one second after the drag and compared with a second later, so the bar must both leave
  // zero and keep growing.
  const float early = Live(hud.progress.Get()).FillAmount();
  world.RunSeconds(1.0);
  EXPECT_GT(early, 0.0f);
  EXPECT_GT(Live(hud.progress.Get()).FillAmount(), early);
}

TEST_F(HudTest, LaterLevelsShowTheirNumberWithoutTheHint) {
  // Stored before the game starts, so that the level is already 4 when the screen comes up.
  ADataManager::SetInt(DataManager::LEVEL, 4);
  StartGame();
  Play();
  EXPECT_EQ(Live(Hud().tLevel.Get()).text, "Level 4");
  EXPECT_FALSE(Live(Hud().dragHint.Get()).ActiveSelf());
}

}  // namespace
}  // namespace Orvane::testing
