// The local ad network's screens in a real window, as a player meets them: the banner under the
// home screen, an interstitial counting down with its close button, and a rewarded video showing
// how much of it has been watched. Each is shot into the build folder for people to look at, and
// each shot must show the screen's own colours where they belong.

#include <gtest/gtest.h>

#include "platform/sdk/ui_ad_presenter.h"
#include "services/core/ov_manager.h"
#include "services/monetisation/ads_manager.h"
#include "tests/e2e/windowed_game.h"

namespace Orvane {
namespace {

using namespace windowed;

// The colours the screens are drawn in: the banner strip, the backdrop of a full-screen ad and
// the watched part of a rewarded video's progress bar.
constexpr glm::vec3 kBannerBlue{0.18f, 0.36f, 0.78f};
constexpr glm::vec3 kAdBackdrop{0.05f, 0.06f, 0.1f};
constexpr glm::vec3 kWatchedGreen{0.36f, 0.85f, 0.45f};

float Distance(const Shot& shot, glm::vec2 reference, glm::vec3 colour) {
  return glm::distance(shot.At(shot.FromReference(reference)), colour);
}

TEST(AdScreens, TheBannerAnInterstitialAndARewardedVideoAreShotAsThePlayerSeesThem) {
  ORVANE_NEEDS_VIRTUAL_DISPLAY();
  WindowedGame play;
  ASSERT_TRUE(play.Open());
  // The mediation starts and the banner loads: two seconds and a half.
  play.RunFrames(150);
  engine::UiAdPresenter& screens = play.World().GetEngine().AdScreens();
  Velmora::AdsManager& ads = Live(Live(Velmora::OVManager::instance()).adsManager().Get());
  ASSERT_TRUE(screens.IsBannerShowing());
  {
    const Shot shot = play.Screenshot("ads_banner_home.png");
    ExpectAPicture(shot);
    EXPECT_LT(Distance(shot, {624.0f, 60.0f}, kBannerBlue), 0.08f) << "no banner at the bottom centre";
    EXPECT_LE(play.ButtonMiss(shot, Live(play.game().menuHome.Get()).bPlay), 0.0f) << "the banner covers Play";
  }

  ads.ShowInterstitial();  // the first request of a run only arms them
  ASSERT_TRUE(ads.ShowInterstitial({}, -1, /*force=*/true));
  play.RunFrames(90);
  {
    const Shot shot = play.Screenshot("ads_interstitial.png");
    ExpectAPicture(shot);
    EXPECT_LT(Distance(shot, {200.0f, 1800.0f}, kAdBackdrop), 0.08f) << "the ad does not cover the screen";
    EXPECT_LE(play.ButtonMiss(shot, engine::Ref<engine::Button>(screens.CloseButton())), 0.0f) << "no close button";
  }
  play.Tap(Live(screens.CloseButton()).Object());
  play.RunFrames(120);  // the next video loads

  ASSERT_TRUE(ads.ShowRewarded({}));
  play.RunFrames(6 * 60);
  {
    const Shot shot = play.Screenshot("ads_rewarded.png");
    ExpectAPicture(shot);
    EXPECT_EQ(screens.ShownAd(), engine::AdKind::Rewarded);
    // Six seconds of fifteen: the bar's first third is filled, its last third not yet.
    EXPECT_LT(Distance(shot, {624.0f - 350.0f, 1144.0f}, kWatchedGreen), 0.08f) << "no progress shown";
    EXPECT_GT(Distance(shot, {624.0f + 350.0f, 1144.0f}, kWatchedGreen), 0.2f) << "the bar is full too early";
  }
}

}  // namespace
}  // namespace Orvane
