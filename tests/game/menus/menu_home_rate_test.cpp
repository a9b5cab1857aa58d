// The home menu and the services' rating prompt in the shipped game, through taps: from level 6
// on the prompt covers the home screen; five stars pay 300 coins once and it never comes back;
// two stars turn it into the feedback window.

#include <gtest/gtest.h>

#include "services/core/a_data_manager.h"
#include "services/ui/ov_rate_popup.h"
#include "tests/game/core/game_scene_fixture.h"

namespace Orvane::testing {
namespace {

using States = Game::States;

class HomeRateTest : public GameSceneTest {
 protected:
  void StartAtLevel(int level) {
    ADataManager::SetInt(DataManager::LEVEL, level);
    StartGame();
    world.RunFrames(1);
  }
  Velmora::OVRatePopup& popup() { return Live(Live(game().menuHome.Get()).ratePopup.Get()); }
  bool PromptUp() { return popup().Object().ActiveInHierarchy(); }
  void Tap(const engine::Button* button) { world.Click(Live(button).Object()); }
  void TapStar(int index) { Tap(popup().Stars()[static_cast<size_t>(index)].button.Get()); }
  // A level played and left by the back button: the home screen is displayed again.
  void BackHome() {
    game().SetState(States::Playing);
    world.RunFrames(1);
    game().SetState(States::Home);
    world.RunFrames(1);
  }
};

TEST_F(HomeRateTest, LevelFiveAsksNothing) {
  StartAtLevel(5);
  EXPECT_FALSE(PromptUp());
  EXPECT_FALSE(Velmora::OVRatePopup::GetRatePopupShown());
}

TEST_F(HomeRateTest, FiveStarsAtLevelSixPayThreeHundredCoinsOnceAndThePromptNeverReturns) {
  StartAtLevel(6);
  ASSERT_TRUE(PromptUp());
  const int before = data().GetCoins();
  // The prompt covers the home screen: a tap on play lands on it.
  Tap(Live(game().menuHome.Get()).bPlay.Get());
  EXPECT_EQ(game().state(), States::Home);

  TapStar(4);
  EXPECT_FALSE(PromptUp());
  EXPECT_EQ(data().GetCoins(), before + 300);
  BackHome();
  BackHome();
  EXPECT_FALSE(PromptUp());
  EXPECT_EQ(data().GetCoins(), before + 300) << "paid once";
  Tap(Live(game().menuHome.Get()).bPlay.Get());
  EXPECT_EQ(game().state(), States::Playing) << "play is in reach again";
}

TEST_F(HomeRateTest, TwoStarsShowTheFeedbackWindowAndItsSubmitPays) {
  StartAtLevel(7);
  ASSERT_TRUE(PromptUp());
  const int before = data().GetCoins();
  TapStar(1);
  EXPECT_TRUE(popup().FeedbackWindowShown());
  EXPECT_EQ(data().GetCoins(), before) << "nothing until the feedback is sent";
  Tap(popup().SubmitButton());
  EXPECT_FALSE(PromptUp());
  EXPECT_EQ(data().GetCoins(), before + 300);
}

TEST_F(HomeRateTest, NotNowPaysNothingAndTheNextHomeScreenAsksAgain) {
  StartAtLevel(6);
  const int before = data().GetCoins();
  Tap(popup().CloseButton());
  EXPECT_FALSE(PromptUp());
  EXPECT_EQ(data().GetCoins(), before);
  BackHome();
  EXPECT_TRUE(PromptUp());
}

}  // namespace
}  // namespace Orvane::testing
