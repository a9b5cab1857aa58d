/*
 * Checks the win screen in a fresh menus world per case, entering it by setting the multiplier and
 * then switching the game to the Win state. Payment is followed through the claim, watch and next
 * buttons, with the test itself answering the rewarded ad, and the coin balance is read after each
 * step. The other tests step time around the reveal delay to check the fade, the celebration and
 * its single haptic tap, and compare the multiplier texts and colours.
 */
#include "game/menus/menu_win.h"

#include <map>
#include <utility>

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/device/haptics.h"
#include "platform/ui/ui_system.h"
#include "tests/game/menus/menus_fixture.h"

namespace Orvane::testing {
namespace {

// What is pressed before the next button: nothing, the claim button, or the watch button with the
// ad then answered as earned or refused.
enum class Way { Next, Claim, RewardEarned, RewardRefused };

// One row of the payment table. A multiplier of 3 is worth 300 coins, 600 with an earned ad, and 0
// is worth nothing.
struct Payment {
  const char* name;
  int mult;
  Way way;
  int paid;  // coins after the menu was left with the next button
};

// Each row must end with exactly one payment. With a multiplier of 3, claiming pays 300 and next
// adds nothing; a refused ad pays 0, so next still pays the plain 300; an earned ad brings the
// total to 600.
TEST(MenuWin, PaysOneRewardPerWinWhicheverWayTheMenuIsLeft) {
  for (const Payment& c : {Payment{"next only", 3, Way::Next, 300}, Payment{"claim, then next", 3, Way::Claim, 300},
                           Payment{"rewarded ad earned", 3, Way::RewardEarned, 600},
                           Payment{"rewarded ad refused", 3, Way::RewardRefused, 300},
                           Payment{"no wall broken", 0, Way::Next, 0}}) {
    SCOPED_TRACE(c.name);
    MenusWorld world;
    MenuWin& menu = world.Get<MenuWin>("MenuWin");
    // Changing state hides the menus, and leaving the win screen can pay, so a change with no win
    // behind it must leave the balance at 0.
    world.game().SetState(Game::States::Lose);
    EXPECT_EQ(world.data().GetCoins(), 0) << "hiding the menus before any win pays nothing";

    // Set before the switch to Win, because the screen picks its rewards or no-bonus panel from it
    // as it is shown.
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
    // Another state change hides the menus once more, which would expose a second payment for the
    // same win.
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
  world.RunSeconds(MenuWin::kRevealDelay - 0.1);
  EXPECT_EQ(group.Alpha(), 0.0f);
  // Clicked while the group's alpha is still 0, so an invisible screen must already take presses.
  world.Click(world.Find("MenuWin/Rewards/Claim Button"));
  EXPECT_EQ(world.data().GetCoins(), 200);
  // The two waits add up to the delay plus the fade plus 0.1 s, just past the end of the fade.
  world.RunSeconds(MenuWin::kRevealSeconds + 0.2);
  EXPECT_EQ(group.Alpha(), 1.0f);
}

// A win is celebrated as the screen comes in: a burst, one light tap, and for a win that pays,
// coins flying to the counter. None of it takes a press, so the buttons answer throughout.
TEST(MenuWin, CelebratesAsItComesInWithoutHoldingItsButtons) {
  // Both kinds of win run the same checks; only the coin flights at the end differ between 2 and
  // 0.
  for (const int mult : {2, 0}) {
    SCOPED_TRACE(mult);
    MenusWorld world;
    engine::HapticsCapture haptics;
    world.GetEngine().SetHaptics(haptics);
    MenuWin& menu = world.Get<MenuWin>("MenuWin");
    const WinCelebration& show = world.Get<WinCelebration>("MenuWin/Celebration");
    const engine::UiSystem& ui = world.GetEngine().Ui();
    menu.mult = mult;
    world.game().SetState(Game::States::Win);
    world.RunSeconds(MenuWin::kRevealDelay - 0.05);
    EXPECT_TRUE(show.ShownPieces().empty()) << "it waits for the screen";
    EXPECT_EQ(haptics.Count(engine::HapticPreset::LightImpact), 0);

    // The first wait stopped 0.05 s short of the reveal, so this one ends 0.05 s after it.
    world.RunSeconds(0.1);
    EXPECT_EQ(haptics.Count(engine::HapticPreset::LightImpact), 1) << "one light tap as it starts";
    const glm::vec2 counter = ui.ScreenRect(world.Find("Coins/Coin Icon")).Center();
    // Where each coin was first and last seen.
    std::map<const engine::Image*, std::pair<glm::vec2, glm::vec2>> flights;
    // Goes frame by frame until the celebration ends, since the pieces shown can change from one
    // frame to the next.
    while (show.Playing()) {
      for (const engine::Image* piece : show.ShownPieces()) {
        const glm::vec2 at = ui.ScreenRect(piece->Object()).Center();
        // A ray through the centre of each piece must hit something else or nothing, otherwise the
        // piece would swallow a tap meant for a button beneath it.
        EXPECT_NE(ui.Raycast(at), &piece->Object()) << "a piece takes the press at " << at.x << "," << at.y;
        if (piece->sprite != "Sprites/ShowcaseCoin") continue;
        // The first position is stored once per coin, while the second is overwritten every frame
        // and so ends as the last one seen.
        if (!flights.contains(piece)) flights[piece].first = at;
        flights[piece].second = at;
      }
      world.RunFrames(1);
    }
    const bool flew = !flights.empty();
    for (const auto& [coin, seen] : flights) {
      // Relative to each coin's own start: one first seen 400 units from the counter must be last
      // seen less than 60 units from it.
      EXPECT_LT(glm::distance(seen.second, counter), 0.15f * glm::distance(seen.first, counter))
          << "a coin ends its flight at the counter";
    }
    EXPECT_EQ(flew, mult > 0) << "coins fly only for a win that pays";
    EXPECT_TRUE(show.ShownPieces().empty()) << "nothing is left on the screen";
    EXPECT_EQ(haptics.Count(engine::HapticPreset::LightImpact), 1);
  }
}

// Mid-celebration the buttons answer as ever.
TEST(MenuWin, TheButtonsAnswerWhileItCelebrates) {
  MenusWorld world;
  world.Get<MenuWin>("MenuWin").mult = 3;
  world.game().SetState(Game::States::Win);
  // 0.3 s past the reveal delay; the assertion below makes sure the celebration is still running,
  // or the clicks would prove nothing.
  world.RunSeconds(MenuWin::kRevealDelay + 0.3);
  ASSERT_TRUE(world.Get<WinCelebration>("MenuWin/Celebration").Playing());
  world.Click(world.Find("MenuWin/Rewards/Claim Button"));
  EXPECT_EQ(world.data().GetCoins(), 300);
  world.Click(world.Find("MenuWin/Next Button"));
  EXPECT_TRUE(world.Find("MenuUpgrade").ActiveSelf());
}

// The claim text shows the multiplier as it is, the watch text twice that, in the colour derived
// from the first.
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
  // Leaving with the ad still unanswered pays the plain 300, so the late answer must not add to it
  // or raise it to 600.
  world.Click(world.Find("MenuWin/Next Button"));
  world.ads.Answer(true);
  EXPECT_EQ(world.data().GetCoins(), 300) << "the plain reward was already paid for this win";
}

// The largest channel is kept, even above 1: 1.5 stays 1.5. Red comes out with green at 0.8, which
// is a hue of 48 degrees. White has no hue to turn and returns unchanged, and the result is opaque
// even for an input alpha of 0.5.
TEST(MenuWin, ComplementaryColorTurnsTheHueAndKeepsTheValue) {
  struct Case {
    glm::vec4 in;
    glm::vec4 out;
  };
  for (const Case& c : {Case{{1, 0, 0, 1}, {1, 0.8f, 0, 1}},
                        Case{{1, 0, 0.9f, 0.5f}, {1, 0.08f, 0, 1}},  // past the end of the wheel
                        Case{{1.5f, 0, 0, 1}, {1.5f, 1.35f, 0, 1}},   // bright colours stay bright
                        Case{{1, 1, 1, 1}, {1, 1, 1, 1}}}) {
    const glm::vec4 out = MenuWin::complementaryColor(c.in);
    // Compared per component, alpha included, because the hue arithmetic is not exact in floats.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(out, c.out, 1e-4f)))
        << c.in.r << "," << c.in.g << "," << c.in.b << " gave " << out.r << "," << out.g << "," << out.b << ","
        << out.a;
  }
}

}  // namespace
}  // namespace Orvane::testing
