// The settings window and the home screen in other scripts, in a real window under a virtual
// X server, opened through finger taps as a player opens them. Each shot is kept in the build
// folder for people to look at.

#include <string>

#include <gtest/gtest.h>

#include "services/core/ov_manager.h"
#include "services/ui/setting_manager.h"
#include "services/ui/settings_window.h"
#include "tests/e2e/windowed_game.h"

namespace Orvane {
namespace {

using namespace windowed;

Velmora::SettingsWindow& Settings() {
  Velmora::OVManager& root = Live(Velmora::OVManager::instance());
  return Live(Live(root.settingManager().Get()).settingsWindow.Get());
}

TEST(SettingsScreens, TheWindowAndItsLanguagePageAreShotOverTheHomeScreen) {
  ORVANE_NEEDS_VIRTUAL_DISPLAY();
  WindowedGame play;
  ASSERT_TRUE(play.Open());
  play.RunFrames(kSettleFrames);
  play.Tap(Live(play.game().menuHome.Get()).bSetting);
  play.RunFrames(kSettleFrames);
  Velmora::SettingsWindow& window = Settings();
  ASSERT_TRUE(window.Object().ActiveInHierarchy());
  {
    const Shot shot = play.Screenshot("settings_main.png");
    ExpectAPicture(shot);
    EXPECT_LE(play.ButtonMiss(shot, window.bDataPrivacy), 0.0f) << "no data-privacy button in the picture";
  }
  play.Tap(window.bLang);
  play.RunFrames(2);
  ASSERT_TRUE(Live(window.langsContent.Get()).ActiveInHierarchy());
  ExpectAPicture(play.Screenshot("settings_languages.png"));
}

TEST(SettingsScreens, TheHomeScreenReadsInJapaneseAndChinese) {
  ORVANE_NEEDS_VIRTUAL_DISPLAY();
  for (const std::string language : {"Japanese", "Chinese"}) {
    WindowedGame play({}, language);
    ASSERT_TRUE(play.Open());
    play.RunFrames(kSettleFrames);
    const Shot shot = play.Screenshot("home_" + language + ".png");
    ExpectAPicture(shot);
    EXPECT_EQ(play.World().Logs().Count("drawn as a box"), 0) << "a character of the " << language << " texts has no glyph";
  }
}

}  // namespace
}  // namespace Orvane
