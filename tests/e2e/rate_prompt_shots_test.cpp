// The rating prompt as a player at level 6 meets it on the home screen, in a real window under a
// virtual X server: the five lit stars, then the feedback window after a two-star tap. The
// pictures are kept in the build folder for people to look at.

#include "game/core/data_manager.h"
#include "services/core/a_data_manager.h"
#include "services/ui/ov_rate_popup.h"
#include "tests/e2e/windowed_game.h"

namespace Orvane {
namespace {

using namespace windowed;

TEST(RatePromptShots, TheStarsAndTheFeedbackWindowOverTheHomeScreen) {
  ORVANE_NEEDS_VIRTUAL_DISPLAY();
  WindowedGame play;
  ADataManager::SetInt(DataManager::LEVEL, 6);
  ASSERT_TRUE(play.Open());
  play.RunFrames(kSettleFrames);
  Velmora::OVRatePopup& popup = Live(Live(play.game().menuHome.Get()).ratePopup.Get());
  ASSERT_TRUE(popup.StarsWindowShown());
  EXPECT_EQ(popup.LitStars(), 5);
  const Shot stars = play.Screenshot("rate_prompt.png");
  ExpectAPicture(stars);
  // The middle of the first star is its lit gold, not the panel behind it.
  const engine::SceneObject& first = Live(popup.Stars().front().image.Get()).Object();
  const glm::vec3 gold = stars.At(stars.FromReference(play.World().GetEngine().Ui().ScreenRect(first).Center()));
  EXPECT_GT(gold.r, 0.8f);
  EXPECT_LT(gold.b, 0.45f);

  play.Tap(engine::Ref<engine::Button>(popup.Stars()[1].button.Get()));
  play.RunFrames(kSettleFrames);
  ASSERT_TRUE(popup.FeedbackWindowShown());
  ExpectAPicture(play.Screenshot("rate_feedback.png"));
}

}  // namespace
}  // namespace Orvane
