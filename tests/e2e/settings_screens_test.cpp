// The settings window and the home screen in other scripts, in a real window under a virtual
// X server, opened through finger taps as a player opens them. Each shot is kept in the build
// folder for people to look at.

#include <string>

#include <gtest/gtest.h>

#include "platform/time/clock.h"
#include "platform/ui/text.h"
#include "platform/window/synthetic_keys.h"
#include "services/core/ov_manager.h"
#include "services/monetisation/ads_manager.h"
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

engine::Button& ToolButton(Velmora::SettingsDebugWindow& debug, const std::string& title) {
  engine::SceneObject& list = Live(debug.cheatsContent.Get());
  for (int i = 0; i < list.ChildCount(); ++i) {
    const auto* text = list.Child(i).GetComponentInChildren<engine::Text>();
    if (text && text->text == title) return Live(list.Child(i).GetComponent<engine::Button>());
  }
  throw std::runtime_error("no tool " + title);
}

// Keys typed on the window's keyboard reach the focused field on the next frame.
void TypeOnKeyboard(WindowedGame& play, const std::string& text, int erase = 0) {
  for (int i = 0; i < erase; ++i) engine::PostKeyPress(engine::EditKey::Backspace);
  engine::PostTypedText(text);
  play.RunFrames(2);
}

TEST(SettingsScreens, TheTestersWindowIsUnlockedAndSetByTyping) {
  ORVANE_NEEDS_VIRTUAL_DISPLAY();
  WindowedGame play;
  ASSERT_TRUE(play.Open());
  play.RunFrames(kSettleFrames);
  play.Tap(Live(play.game().menuHome.Get()).bSetting);
  Velmora::SettingsWindow& window = Settings();
  play.Tap(window.bVersion);
  play.Tap(window.bVersion);
  Velmora::SettingsDebugWindow& debug = Live(window.debugWindow.Get());
  ASSERT_TRUE(debug.Object().ActiveInHierarchy()) << "two taps a frame apart open the testers' window";

  play.Tap(Live(debug.pwdInput.Get()).Object());
  TypeOnKeyboard(play, Live(Velmora::OVManager::instance()).ovConfig()->gameOvId);
  ExpectAPicture(play.Screenshot("debug_unlock.png"));
  engine::PostKeyPress(engine::EditKey::Enter);
  play.RunFrames(1);
  play.Tap(debug.bPwdOk);
  ASSERT_TRUE(Live(debug.cheatsWindow.Get()).ActiveInHierarchy()) << "the typed identifier unlocks";
  play.RunFrames(2);
  ExpectAPicture(play.Screenshot("debug_tools.png"));
  if (Live(debug.bChooseAB.Get()).interactable) {
    play.Tap(debug.bChooseAB);
    play.Tap(Live(debug.abDropdown.Get()).Object());
    ExpectAPicture(play.Screenshot("debug_ab_chooser.png"));
    play.Tap(Live(debug.abDropdown.Get()).Object());
    play.Tap(debug.bAbCancel);
    ASSERT_FALSE(Live(debug.abInputWindow.Get()).ActiveInHierarchy());
  }

  play.Tap(ToolButton(debug, "Change Interstitial Delay").Object());
  EXPECT_EQ(Live(debug.customInput.Get()).GetText(), "20");
  play.Tap(Live(debug.customInput.Get()).Object());
  TypeOnKeyboard(play, "45", 2);
  ExpectAPicture(play.Screenshot("debug_value.png"));
  engine::PostKeyPress(engine::EditKey::Enter);
  play.RunFrames(1);
  play.Tap(debug.bInputOk);
  Velmora::AdsManager& ads = Live(Live(Velmora::OVManager::instance()).adsManager().Get());
  EXPECT_EQ(ads.delayInterstitialOverride, 45.0f);
  ads.ResetInterstitialDelay();
  EXPECT_FLOAT_EQ(ads.delayInterstitial(), 45.0f) << "the next countdown runs 45 s";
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
