/*
 * Checks the upgrade screen: its prices and gauges, buying levels with coins or a rewarded ad, and
 * its continue button. Each test starts a MenusWorld with chosen power levels, shows some powers
 * through UpgradeScreen and presses the row buttons by clicks. Results are read in up to three
 * places: the row on screen, the level held by the game and the level in the save data. Gauges
 * fill over time, so the tests run the world on before reading a final value.
 */
#include "game/menus/menu_upgrade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/menus/menus_fixture.h"

namespace Orvane::testing {
namespace {

// Soul, Time, Reality, Space and Mind can be upgraded; `levels` are their starting levels.
std::string Powers(std::vector<int> levels) {
  // The position in the list becomes the power's number: {0, 2} gives power 0 at level 0 and power
  // 1 at level 2. The text is a bare field without outer braces, because MenusWorld splices it
  // into the Game component.
  std::string list = R"("AllPowerLevel": [)";
  for (size_t i = 0; i < levels.size(); ++i) {
    list += (i ? ", " : "") + std::string(R"({"Power": )") + std::to_string(i) + R"(, "level": )" +
            std::to_string(levels[i]) + "}";
  }
  return list + "]";
}

// Reaches rows by their object paths, so a test sees what the screen shows. It keeps a reference
// to the world, which therefore has to outlive it.
class UpgradeScreen {
 public:
  explicit UpgradeScreen(MenusWorld& world) : world_(world), menu(world.Get<MenuUpgrade>("MenuUpgrade")) {}

  // The object is made active before the rows are filled, and one frame runs before anything is
  // read.
  void Show(std::vector<Power_e> powers) {
    menu.Object().SetActive(true);
    menu.SetUpgrade(std::move(powers));
    world_.RunFrames(1);
  }
  // Rows count from 0 in the tests and from 1 in the template: Row(0) is "MenuUpgrade/Row 1".
  std::string Row(int i) const { return "MenuUpgrade/Row " + std::to_string(i + 1); }
  bool RowShown(int i) { return world_.Find(Row(i)).ActiveSelf(); }
  std::string Title(int i) { return world_.Get<engine::Text>(Row(i) + "/Name").text; }
  std::string Price(int i) { return world_.Get<engine::Text>(Row(i) + "/Coins Button/Price").text; }
  float Fill(int i) { return world_.Get<engine::Image>(Row(i) + "/Gauge Back/Gauge").FillAmount(); }
  // Every call also checks that the two buttons agree, so the state of the coins button can answer
  // for both.
  bool ButtonsShown(int i) {
    const bool coins = world_.Find(Row(i) + "/Coins Button").ActiveSelf();
    EXPECT_EQ(world_.Find(Row(i) + "/Watch Button").ActiveSelf(), coins) << "both buttons go together";
    return coins;
  }
  void BuyWithCoins(int i) { world_.Click(world_.Find(Row(i) + "/Coins Button")); }
  void BuyWithAd(int i) { world_.Click(world_.Find(Row(i) + "/Watch Button")); }
  int SavedLevel(Power_e power) {
    for (const LevelPower& entry : world_.data().GetLevelPower()) {
      if (entry.Power == power) return entry.level;
    }
    // No level is -1, so a power without a saved entry fails the comparison in the test.
    return -1;
  }

 private:
  MenusWorld& world_;

 public:
  MenuUpgrade& menu;
};

TEST(MenuUpgrade, ShowsEachLevelWithItsPriceAndGauge) {
  MenusWorld world(Powers({0, 1, 2, 3}));
  UpgradeScreen screen(world);
  screen.Show({Power_e::Time, Power_e::Reality, Power_e::Space});
  EXPECT_EQ(world.Get<engine::Image>(screen.Row(1) + "/Stone").sprite, "Sprites/Powers/PowerReality") << "the power's icon";
  EXPECT_EQ(screen.Price(0), "5000");
  // The gauge shows the level as a share of the top level 3: Time at level 1 fills a third,
  // Reality at level 2 two thirds.
  EXPECT_NEAR(screen.Fill(0), 1 / 3.0f, 1e-5f);
  EXPECT_EQ(screen.Price(1), "12500");
  EXPECT_NEAR(screen.Fill(1), 2 / 3.0f, 1e-5f);
  EXPECT_FALSE(screen.ButtonsShown(2)) << "level 3 is the top";
  EXPECT_NEAR(screen.Fill(2), 1.0f, 1e-5f);

  // The rows are reused: the top-level row gets its buttons back for a power that can rise.
  screen.Show({Power_e::Soul});
  EXPECT_TRUE(screen.ButtonsShown(0));
  EXPECT_EQ(screen.Price(0), "2000");
  EXPECT_EQ(screen.Fill(0), 0.0f);
  EXPECT_FALSE(screen.RowShown(1));
  EXPECT_FALSE(screen.RowShown(2));
}

TEST(MenuUpgrade, CoinsBuyALevelOnlyWhenTheyCoverThePrice) {
  MenusWorld world(Powers({0, 0}));
  UpgradeScreen screen(world);
  // One coin short of the 2000 that the first level costs.
  world.data().AddCoins(1999);
  screen.Show({Power_e::Time});
  const auto coinButton = [&]() -> engine::Button& { return world.Get<engine::Button>(screen.Row(0) + "/Coins Button"); };
  EXPECT_FALSE(coinButton().interactable) << "shown disabled while the balance falls short";
  screen.BuyWithCoins(0);
  EXPECT_EQ(world.data().GetCoins(), 1999) << "too few coins: nothing happens";
  EXPECT_EQ(world.game().GetPowerLevel(Power_e::Time), 0);

  world.data().AddCoins(1);
  // Neither a frame nor a new Show comes in between: the added coin alone has to enable the
  // button.
  EXPECT_TRUE(coinButton().interactable);
  screen.BuyWithCoins(0);
  EXPECT_EQ(world.data().GetCoins(), 0);
  EXPECT_EQ(world.game().GetPowerLevel(Power_e::Time), 1);
  EXPECT_EQ(screen.SavedLevel(Power_e::Time), 1) << "saved at once";
  EXPECT_EQ(screen.Price(0), "5000");
  world.RunSeconds(0.5);
  // Half way through a fill of one second to 1/3, an even pace gives about 0.17, which lies
  // between the two bounds.
  EXPECT_GT(screen.Fill(0), 0.1f);
  EXPECT_LT(screen.Fill(0), 0.25f) << "the gauge is still filling";
  world.RunSeconds(0.55);
  EXPECT_NEAR(screen.Fill(0), 1 / 3.0f, 1e-4f) << "full in 1 s";
}

TEST(MenuUpgrade, TwoQuickBuysFillTheGaugeToTheSecondLevelExactly) {
  MenusWorld world(Powers({0, 0}));
  UpgradeScreen screen(world);
  // Exactly enough for both levels: 2000 for the first and 5000 for the second.
  world.data().AddCoins(7000);
  screen.Show({Power_e::Time});
  screen.BuyWithCoins(0);
  // The second purchase comes while the first fill is still running, so two fills could add up.
  world.RunSeconds(0.3);
  screen.BuyWithCoins(0);
  ASSERT_EQ(world.game().GetPowerLevel(Power_e::Time), 2);
  float highest = 0.0f;
  // The highest value is tracked frame by frame, since a gauge that overshot and came back would
  // pass the final check.
  for (int frame = 0; frame < 90; ++frame) {
    world.RunFrames(1);
    highest = std::max(highest, screen.Fill(0));
  }
  EXPECT_NEAR(screen.Fill(0), 2 / 3.0f, 1e-4f);
  EXPECT_LE(highest, 2 / 3.0f + 1e-4f) << "never past the level bought";
}

TEST(MenuUpgrade, TheTopLevelHidesBothButtons) {
  // Time starts at level 2, one below the top, and the 12500 coins added below are the exact price
  // of that step.
  MenusWorld world(Powers({0, 2}));
  UpgradeScreen screen(world);
  world.data().AddCoins(12500);
  screen.Show({Power_e::Time});
  screen.BuyWithCoins(0);
  EXPECT_EQ(world.game().GetPowerLevel(Power_e::Time), 3);
  EXPECT_FALSE(screen.ButtonsShown(0));
  EXPECT_EQ(world.data().GetCoins(), 0);
}

TEST(MenuUpgrade, ARewardedAdRaisesTheLevelOnlyWhenEarned) {
  MenusWorld world(Powers({0, 0}));
  UpgradeScreen screen(world);
  screen.Show({Power_e::Time});
  screen.BuyWithAd(0);
  // A refused ad must leave the row usable, as the same button is pressed again for the second
  // request.
  world.ads.Answer(false);
  EXPECT_EQ(world.game().GetPowerLevel(Power_e::Time), 0);
  screen.BuyWithAd(0);
  world.ads.Answer(true);
  EXPECT_EQ(world.game().GetPowerLevel(Power_e::Time), 1);
  EXPECT_EQ(screen.SavedLevel(Power_e::Time), 1);
}

TEST(MenuUpgrade, ShowsAtMostThreeRowsWithSoulFirst) {
  MenusWorld world(Powers({0, 0, 0, 0, 0}));
  UpgradeScreen screen(world);
  // Soul is asked for third but takes the first row. The others keep their order, and Mind, now
  // fourth, gets no row.
  screen.Show({Power_e::Time, Power_e::Reality, Power_e::Soul, Power_e::Mind});
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(screen.RowShown(i)) << i;
  EXPECT_EQ(screen.Title(0), "SOUL");
  EXPECT_EQ(screen.Title(1), "TIME");
  EXPECT_EQ(screen.Title(2), "REALITY");

  screen.Show({Power_e::Space, Power_e::Mind});
  EXPECT_TRUE(screen.RowShown(1));
  EXPECT_FALSE(screen.RowShown(2));
  EXPECT_EQ(screen.Title(0), "SPACE");
}

TEST(MenuUpgrade, ContinueAppearsLateAndStopsAGaugeStillFilling) {
  MenusWorld world(Powers({0, 0}));
  UpgradeScreen screen(world);
  world.data().AddCoins(2000);
  engine::SceneObject& next = world.Find("MenuUpgrade/Continue Button");
  screen.Show({Power_e::Time});
  // The two waits add up to about 1.6 s, so the button is looked for shortly before and shortly
  // after its 1.5 s.
  world.RunSeconds(1.4);
  EXPECT_FALSE(next.ActiveSelf());
  world.RunSeconds(0.2);
  EXPECT_TRUE(next.ActiveSelf()) << "after 1.5 s";

  screen.BuyWithCoins(0);
  world.RunSeconds(0.3);
  world.Click(next);
  // Only about 0.3 s of the one-second fill has run, so the gauge is well short of the 1/3 that
  // level 1 stands for.
  const float stopped = screen.Fill(0);
  EXPECT_LT(stopped, 0.3f);
  EXPECT_EQ(world.game().state(), Game::States::Home);
  EXPECT_FALSE(screen.menu.Object().ActiveSelf());
  EXPECT_FALSE(screen.RowShown(0));
  // The menu is made active again and given longer than the rest of the fill needs; a routine that
  // had survived would move the gauge on to 1/3.
  screen.menu.Object().SetActive(true);
  world.RunSeconds(1);
  EXPECT_EQ(screen.Fill(0), stopped) << "the fill routine is gone";
  EXPECT_EQ(screen.SavedLevel(Power_e::Time), 1) << "the level was saved before";
}

}  // namespace
}  // namespace Orvane::testing
