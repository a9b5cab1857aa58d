/*
 * Checks the coloured overlays of the in-game menu in a running level: how each one flashes, and
 * that they do not block the buttons below them. SetUp brings the scene into play, and SwitchOn
 * then stands in for the character.
 */
#include "game/menus/menu_game.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/motion/animator.h"
#include "platform/ui/image.h"
#include "tests/game/core/game_scene_fixture.h"

namespace Orvane::testing {
namespace {

class MenuGameTest : public GameSceneTest {
 protected:
  void SetUp() override {
    StartGame();
    Play();
  }
  MenuGame& menu() { return Live(game().menuGame.Get()); }
};

// As the character switches one on: active again and its animation from the start.
void SwitchOn(engine::SceneObject& overlay) {
  overlay.SetActive(true);
  Live(overlay.GetComponent<engine::Animator>()).Rebind();
}

TEST_F(MenuGameTest, EachPowerOverlayFlashesOnceWhenSwitchedOnAndAgainWhenRestarted) {
  for (const engine::Ref<engine::SceneObject>& ref : {menu().space, menu().reality, menu().spirit, menu().time, menu().power}) {
    engine::SceneObject& overlay = Live(ref.Get());
    const std::string name = overlay.Name();
    EXPECT_FALSE(overlay.ActiveSelf()) << name << " is off as a level starts";
    const engine::Image& tint = Live(overlay.GetComponent<engine::Image>());

    // The test does not switch the overlay off between the two passes, so the second one covers a
    // restart.
    for (int flash = 0; flash < 2; ++flash) {
      SwitchOn(overlay);
      world.RunFrames(1);
      EXPECT_LT(tint.color.a, 0.05f) << name << " fades in from nothing";
      // The readings follow the flash from nearly clear, through visible at about 0.45 s, to
      // exactly 0 at about 1.05 s.
      world.RunSeconds(0.45);
      EXPECT_GT(tint.color.a, 0.15f) << name << " is seen";
      world.RunSeconds(0.6);
      EXPECT_EQ(tint.color.a, 0.0f) << name << " is gone again after about a second";
    }
  }
}

TEST_F(MenuGameTest, OverlaysLetTouchesThroughToTheButtons) {
  for (const engine::Ref<engine::SceneObject>& ref : {menu().space, menu().reality, menu().spirit, menu().time, menu().power}) {
    SwitchOn(Live(ref.Get()));
  }
  // 0.3 s falls within the flash, so the click is made with all five overlays switched on.
  world.RunSeconds(0.3);
  world.Click(Live(menu().bBack.Get()).Object());
  EXPECT_EQ(game().state(), Game::States::Home);
}

}  // namespace
}  // namespace Orvane::testing
