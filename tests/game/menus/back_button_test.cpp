// The phone's back button on each screen of the shipped game scene, pressed as the host presses
// it: queued, then delivered with the next frame's input.

#include <gtest/gtest.h>

#include "game/menus/menu_upgrade.h"
#include "game/menus/quit_question.h"
#include "platform/device/quit_request.h"
#include "tests/game/core/game_scene_fixture.h"

namespace Orvane::testing {
namespace {

using States = Game::States;

class BackTest : public GameSceneTest {
 protected:
  void SetUp() override { StartGame(); }
  void Back() {
    world.GetEngine().Input().Back().Press();
    world.RunFrames(1);
  }
  // Goes through the home menu's reference, which finds the question even while it is inactive.
  engine::SceneObject& Question() { return Live(Live(game().menuHome.Get()).quitQuestion.Get()).Object(); }
  // Reads the recorded request, so a test can go on after quitting was asked for.
  bool QuitAsked() { return Live(world.GetScene().Services().Find<engine::QuitRequest>()).Requested(); }
};

TEST_F(BackTest, InALevelOrAfterALossBackGoesHomeOnTheSameLevel) {
  const int level = data().GetLevel();
  // Each round ends on the home screen, which is where the next call to Play starts from.
  for (const States from : {States::Playing, States::Lose}) {
    Play();
    game().SetState(from);
    Back();
    world.RunSeconds(0.5);
    EXPECT_EQ(game().state(), States::Home);
    EXPECT_EQ(ShownMenus(), std::vector<std::string>{"MenuHome"});
  }
  EXPECT_EQ(data().GetLevel(), level);
  EXPECT_FALSE(Question().ActiveSelf()) << "the home screen's own answer waits for a press of its own";
}

TEST_F(BackTest, AfterAWinBackTakesThePlainRewardThenContinuesOnceContinueShows) {
  Play();
  Live(game().menuWin.Get()).mult = 2;
  game().SetState(States::Win);
  world.RunFrames(1);
  // Read once the win screen is up, so that only the reward taken by the press is measured.
  const int coins = data().GetCoins();
  Back();
  EXPECT_EQ(data().GetCoins(), coins + 2 * MenuWin::kCoinsPerWall);
  const MenuUpgrade& upgrade = Live(Live(game().menuWin.Get()).MenuUpgrade.Get());
  ASSERT_TRUE(upgrade.Object().ActiveSelf());

  // Comes too early: half a second later the game is still on the win screen. The press after a
  // further 1.2 seconds is the one that continues.
  Back();
  world.RunSeconds(0.5);
  EXPECT_EQ(game().state(), States::Win) << "continue is not shown yet";
  world.RunSeconds(1.2);
  Back();
  world.RunSeconds(0.5);
  EXPECT_EQ(game().state(), States::Home);
  EXPECT_EQ(data().GetCoins(), coins + 2 * MenuWin::kCoinsPerWall) << "paid once";
}

TEST_F(BackTest, OnHomeBackAsksWhetherToQuitAndBackAgainStays) {
  Back();
  ASSERT_TRUE(Question().ActiveSelf());
  Back();
  EXPECT_FALSE(Question().ActiveSelf());
  EXPECT_EQ(game().state(), States::Home);
  EXPECT_FALSE(QuitAsked());

  // The second press closed the question, so a third has to open it again before its button can be
  // clicked.
  Back();
  world.Click(Live(Question().GetComponent<QuitQuestion>()->bQuit.Get()).Object());
  EXPECT_TRUE(QuitAsked());
}

TEST_F(BackTest, TheQuitQuestionGoesWithTheHomeScreen) {
  Back();
  ASSERT_TRUE(Question().ActiveInHierarchy());
  Play();
  // Checked through the hierarchy, since hiding the home screen hides the question too. Only the
  // return home below shows whether the question itself was closed.
  EXPECT_FALSE(Question().ActiveInHierarchy()) << "it would cover the level";
  game().SetState(States::Home);
  world.RunFrames(1);
  EXPECT_FALSE(Question().ActiveInHierarchy()) << "a new visit home asks nothing until back is pressed";
}

TEST_F(BackTest, OverTheHomeScreenTheShopClosesFirst) {
  MenuHome& home = Live(game().menuHome.Get());
  world.Click(Live(home.bShop.Get()).Object());
  AMenu& shop = Live(home.MenuShop.Get());
  ASSERT_TRUE(shop.Object().ActiveSelf());
  Back();
  // One press closes one layer: the shop goes and the home screen under it does not answer.
  EXPECT_FALSE(shop.Object().ActiveSelf());
  EXPECT_FALSE(Question().ActiveSelf()) << "the same press does not reach the home screen";
}

}  // namespace
}  // namespace Orvane::testing
