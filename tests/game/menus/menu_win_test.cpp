/*
 * Checks what a win pays, how the win menu appears and which multipliers and colours it shows. The
 * tests that play a win set mult first, then put the state machine into Win and press the menu's
 * buttons. A rewarded ad stays open in world.ads until the test answers it, so a test can also
 * leave the menu before the ad reports. The rule behind the payments is one reward per win: mult
 * times 100 coins, or double that for an ad watched to the end.
 */
#include "game/menus/menu_win.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "tests/game/menus/menus_fixture.h"

namespace Orvane::testing {
namespace {

// What is pressed before the next button, which every case uses to leave the menu.
enum class Way { Next, Claim, RewardEarned, RewardRefused };

struct Payment {
  const char* name;
  int mult;
  Way way;
  int paid;  // coins after the menu was left with the next button
};

TEST(MenuWin, PaysOneRewardPerWinWhicheverWayTheMenuIsLeft) {
  // With mult 3 the plain reward is 300 and the doubled one 600. A refused ad still ends at 300,
  // because the next button pays the plain reward if none was taken. With mult 0 there is nothing
  // to pay.
  for (const Payment& c : {Payment{"next only", 3, Way::Next, 300}, Payment{"claim, then next", 3, Way::Claim, 300},
                           Payment{"rewarded ad earned", 3, Way::RewardEarned, 600},
                           Payment{"rewarded ad refused", 3, Way::RewardRefused, 300},
                           Payment{"no wall broken", 0, Way::Next, 0}}) {
    SCOPED_TRACE(c.name);
    // A new world for each case, so coins start at 0 and no payment carries over.
    MenusWorld world;
    MenuWin& menu = world.Get<MenuWin>("MenuWin");
    world.game().SetState(Game::States::Lose);
    EXPECT_EQ(world.data().GetCoins(), 0) << "hiding the menus before any win pays nothing";

    menu.mult = c.mult;
    world.game().SetState(Game::States::Win);
    world.RunFrames(1);
    EXPECT_EQ(world.Find("MenuWin/Rewards").ActiveSelf(), c.mult > 0);
    EXPECT_EQ(world.Find("MenuWin/No Bonus").ActiveSelf(), c.mult <= 0);
    switch (c.way) {
      case Way::Next:
        break;
      case Way::Claim:
        world.Click(world.Find("MenuWin/Rewards/Claim Button"));
        EXPECT_EQ(world.data().GetCoins(), 300);
        EXPECT_FALSE(world.Find("MenuWin/No Bonus").ActiveSelf()) << "a reward was taken";
        break;
      case Way::RewardEarned:
      // Both ways press the same button and differ only in the answer the ad gives.
      case Way::RewardRefused:
        world.Click(world.Find("MenuWin/Rewards/Watch Button"));
        EXPECT_EQ(world.data().GetCoins(), 0) << "nothing until the ad reports";
        world.ads.Answer(c.way == Way::RewardEarned);
        break;
    }
    world.Click(world.Find("MenuWin/Next Button"));
    EXPECT_EQ(world.data().GetCoins(), c.paid);
    EXPECT_FALSE(menu.Object().ActiveSelf());
    EXPECT_TRUE(world.Find("MenuUpgrade").ActiveSelf()) << "the next button opens the upgrade screen";
    world.game().SetState(Game::States::Home);
    EXPECT_EQ(world.data().GetCoins(), c.paid) << "the next state change pays nothing more";
  }
}

// The last wall breaks in the frame of the win: the screen comes in after it, but answers at once.
TEST(MenuWin, FadesInAfterAMomentAndAnswersAtOnce) {
  MenusWorld world;
  MenuWin& menu = world.Get<MenuWin>("MenuWin");
  const engine::CanvasGroup& group = world.Get<engine::CanvasGroup>("MenuWin");
  menu.mult = 2;
  world.game().SetState(Game::States::Win);
  // Stops 0.1 s before the reveal starts: the menu is still fully clear, yet the click on the
  // claim button pays 2 times 100.
  world.RunSeconds(MenuWin::kRevealDelay - 0.1);
  EXPECT_EQ(group.Alpha(), 0.0f);
  world.Click(world.Find("MenuWin/Rewards/Claim Button"));
  EXPECT_EQ(world.data().GetCoins(), 200);
  // Together with the first wait this ends 0.1 s after the fade is due to finish.
  world.RunSeconds(MenuWin::kRevealSeconds + 0.2);
  EXPECT_EQ(group.Alpha(), 1.0f);
}

TEST(MenuWin, ShowsTheMultipliersAndRefusesARewardThatReportsAfterLeaving) {
  MenusWorld world;
  MenuWin& menu = world.Get<MenuWin>("MenuWin");
  menu.mult = 3;
  menu.colorMult = {1, 0, 0, 1};
  world.game().SetState(Game::States::Win);
  world.RunFrames(1);
  const auto& plain = world.Get<engine::Text>("MenuWin/Rewards/Claim Button/Multiplier");
  const auto& doubled = world.Get<engine::Text>("MenuWin/Rewards/Watch Button/Doubled Multiplier");
  EXPECT_EQ(plain.text, "x3");
  EXPECT_EQ(doubled.text, "x6!");
  EXPECT_EQ(plain.color, menu.colorMult);
  EXPECT_EQ(doubled.color, MenuWin::complementaryColor(menu.colorMult));

  world.Click(world.Find("MenuWin/Rewards/Watch Button"));
  // Leaving pays the plain 300 while the ad is still open, so its late success must not add the
  // doubled 600.
  world.Click(world.Find("MenuWin/Next Button"));
  world.ads.Answer(true);
  EXPECT_EQ(world.data().GetCoins(), 300) << "the plain reward was already paid for this win";
}

TEST(MenuWin, ComplementaryColorTurnsTheHueAndKeepsTheValue) {
  struct Case {
    glm::vec4 in;
    glm::vec4 out;
  };
  // The largest channel is the same before and after, 1.5 in the third case. The result's alpha is
  // 1 even where the input has 0.5, and white, which has no hue to turn, stays white.
  for (const Case& c : {Case{{1, 0, 0, 1}, {1, 0.8f, 0, 1}},
                        Case{{1, 0, 0.9f, 0.5f}, {1, 0.08f, 0, 1}},  // past the end of the wheel
                        Case{{1.5f, 0, 0, 1}, {1.5f, 1.35f, 0, 1}},   // bright colours stay bright
                        Case{{1, 1, 1, 1}, {1, 1, 1, 1}}}) {
    const glm::vec4 out = MenuWin::complementaryColor(c.in);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(out, c.out, 1e-4f)))
        << c.in.r << "," << c.in.g << "," << c.in.b << " gave " << out.r << "," << out.g << "," << out.b << ","
        << out.a;
  }
}

}  // namespace
}  // namespace Orvane::testing
