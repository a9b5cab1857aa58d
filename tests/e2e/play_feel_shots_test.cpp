// The screens a new player meets around one short level, in a real window played with the
// pointer and the back key, shot for people to look at: the quit question on the home screen, a
// door just taken (nothing of it left floating), the win panel after the reward was claimed, and
// the upgrade screen with the powers' icons and a card the balance cannot pay for.

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include "game/core/data_manager.h"
#include "game/level/door.h"
#include "game/menus/coins.h"
#include "game/menus/menu_upgrade.h"
#include "game/menus/quit_question.h"
#include "services/core/a_data_manager.h"
#include "tests/e2e/scenario_content.h"
#include "tests/e2e/windowed_game.h"

namespace Orvane {
namespace {

using namespace windowed;
using States = Game::States;
using testing::ScenarioContent;
using testing::ScenarioMap;

TEST(PlayFeelShots, TheQuitQuestionADoorTakenTheClaimedWinAndTheUpgradeCards) {
  ORVANE_NEEDS_VIRTUAL_DISPLAY();
  ScenarioContent content;
  WindowedGame play(content.Path());
  ADataManager::SetInt(DataManager::LEVEL, testing::LevelOf(ScenarioMap::TimeDoor));
  ASSERT_TRUE(play.Open());
  play.RunFrames(kSettleFrames);

  const auto back = [&] {
    play.World().GetEngine().Input().Back().Press();
    play.RunFrames(1);
  };
  back();
  play.RunFrames(kSettleFrames);
  QuitQuestion& question = Live(Live(play.game().menuHome.Get()).quitQuestion.Get());
  {
    const Shot shot = play.Screenshot("feel_quit_question.png");
    ExpectAPicture(shot);
    ASSERT_TRUE(question.Object().ActiveInHierarchy());
    EXPECT_LE(play.ButtonMiss(shot, question.bStay), 0.0f) << "no stay button in the picture";
    // The shade dims the whole game screen, the coin counter in its corner too.
    const engine::SceneObject& coin = Live(Live(play.game().coins.Get()).Object().FindChild("Coin Icon"));
    const glm::vec3 seen = shot.At(shot.FromReference(play.World().GetEngine().Ui().ScreenRect(coin).Center()));
    EXPECT_LT(std::max({seen.r, seen.g, seen.b}), 0.5f) << "the coin shows through the shade";
  }
  play.Tap(question.bStay);
  ASSERT_FALSE(question.Object().ActiveInHierarchy());

  play.Tap(Live(play.game().menuHome.Get()).bPlay);
  ASSERT_EQ(play.game().state(), States::Playing);
  const glm::vec2 press(engine::kReferenceWidth * 0.5f, engine::kReferenceHeight * 0.25f);
  play.Finger(engine::PointerPhase::Down, press);
  for (int step = 1; step <= 8; ++step) {
    play.Finger(engine::PointerPhase::Move, press + glm::vec2(0.0f, 25.0f * step));
    play.RunFrames(1);
  }
  ASSERT_TRUE(play.RunUntil([&] { return play.character().IsStoneActive(Power_e::Time); }, 10.0)) << "the Time door is taken";
  play.RunFrames(20);  // the posts have folded
  {
    ExpectAPicture(play.Screenshot("feel_door_taken.png"));
    for (const Door* door : Live(play.game().map.Get()).Object().GetComponentsInChildren<Door>(engine::Search::IncludeInactive)) {
      if (!door->used()) continue;
      for (const char* part : {"Stone", "Label"}) EXPECT_EQ(door->Object().FindChild(part), nullptr) << part;
    }
  }
  play.Finger(engine::PointerPhase::Up, press + glm::vec2(0.0f, 200.0f));
  play.RunFrames(1);

  const auto finish = play.Nearest("Finish");
  ASSERT_TRUE(finish);
  // Put down on the finish at once: a walk there would meet the obstacles.
  ASSERT_TRUE(play.MoveUntilTheRunEnds(*finish, std::numeric_limits<float>::infinity()));
  ASSERT_TRUE(play.RunUntil([&] { return play.game().state() == States::Win; }, 15.0));
  play.RunFrames(kSettleFrames);
  MenuWin& win = Live(play.game().menuWin.Get());
  ASSERT_GT(win.mult, 0) << "the wave broke walls";
  play.Tap(win.bCoins);
  play.RunFrames(kSettleFrames);
  ExpectAPicture(play.Screenshot("feel_win_claimed.png"));
  EXPECT_FALSE(Live(win.noBonus.Get()).ActiveInHierarchy()) << "a reward was taken";

  play.Tap(win.bNext);
  play.RunFrames(110);  // the continue button shows after 1.5 s
  {
    const Shot shot = play.Screenshot("feel_upgrade.png");
    ExpectAPicture(shot);
    const MenuUpgrade& upgrade = Live(win.MenuUpgrade.Get());
    const engine::Button& coins = Live(upgrade._AllUpgradeUi[0].BbuttonCoin.Get());
    EXPECT_FALSE(coins.interactable) << Live(OVBehaviour::DATAMANAGER.Get()).GetCoins() << " coins cannot pay for a level";
    EXPECT_LE(play.ButtonMiss(shot, upgrade.bNext), 0.0f) << "no continue button in the picture";
  }
  EXPECT_EQ(play.LoggedErrors(), "");
}

}  // namespace
}  // namespace Orvane
