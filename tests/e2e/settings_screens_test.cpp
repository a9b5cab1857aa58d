// The settings window and the home screen in other scripts, in a real window under a virtual
// X server, opened through finger taps as a player opens them. Each shot is kept in the build
// folder for people to look at.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/time/clock.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/window/glyph_set.h"
#include "platform/window/synthetic_keys.h"
#include "game/menus/menu_home.h"
#include "services/core/ov_manager.h"
#include "services/core/ov_data_manager.h"
#include "services/monetisation/ads_manager.h"
#include "services/ui/lang_selector.h"
#include "services/ui/lang_selector.h"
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
  {
    // Off, the switch still shows its knob, now on the left: a plain box reads as no switch.
    engine::Toggle& sound = Live(window.bSoundEffect.Get());
    play.Tap(sound.Object());
    ASSERT_FALSE(sound.IsOn());
    const Shot shot = play.Screenshot("settings_switch_off.png");
    const engine::UiRect box = play.World().GetEngine().Ui().ScreenRect(sound.Object());
    const auto seen = [&](float across) {
      return shot.At(shot.FromReference({box.min.x + box.Size().x * across, box.Center().y}));
    };
    EXPECT_LT(glm::distance(seen(0.3f), glm::vec3(1.0f)), 0.1f) << "no knob on the off side";
    EXPECT_GT(glm::distance(seen(0.8f), glm::vec3(1.0f)), 0.3f) << "the knob is not on the off side alone";
    play.Tap(sound.Object());
    ASSERT_TRUE(sound.IsOn());
  }
  play.Tap(window.bLang);
  play.RunFrames(2);
  ASSERT_TRUE(Live(window.langsContent.Get()).ActiveInHierarchy());
  const Shot languages = play.Screenshot("settings_languages.png");
  ExpectAPicture(languages);
  // Each flag is a tappable shape of its own on the white page, a mostly white one too.
  const engine::UiSystem& ui = play.World().GetEngine().Ui();
  for (const Velmora::LangSelector* entry : Live(window.langsContent.Get()).GetComponentsInChildren<Velmora::LangSelector>()) {
    const engine::UiRect rect = ui.ScreenRect(entry->Object());
    const glm::vec2 edge = languages.FromReference({rect.min.x, rect.Center().y});
    const glm::vec3 inside = languages.At(edge + glm::vec2(1.5f, 0.0f));
    const glm::vec3 page = languages.At(edge - glm::vec2(6.0f, 0.0f));
    EXPECT_GT(glm::distance(inside, page), 0.15f) << entry->Lang() << "'s flag has no edge on the page";
  }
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

  // The unlock text is masked: another text of its length looks the same in the field.
  const std::string unlock = Live(Velmora::OVManager::instance()).ovConfig()->gameOvId;
  const engine::SceneObject& field = Live(debug.pwdInput.Get()).Object();
  const auto fieldStart = [&](const Shot& shot) {
    // Its first quarter, where the letters begin and the blinking caret never is.
    const engine::UiRect rect = play.World().GetEngine().Ui().ScreenRect(field);
    const glm::vec2 topLeft = shot.FromReference({rect.min.x, rect.max.y});
    const glm::vec2 bottomRight = shot.FromReference({rect.min.x + rect.Size().x * 0.25f, rect.min.y});
    std::vector<glm::vec3> pixels;
    for (float y = topLeft.y; y < bottomRight.y; y += 1.0f) {
      for (float x = topLeft.x; x < bottomRight.x; x += 1.0f) pixels.push_back(shot.At({x, y}));
    }
    return pixels;
  };
  play.Tap(field);
  TypeOnKeyboard(play, std::string(unlock.size(), 'W'));
  const std::vector<glm::vec3> other = fieldStart(play.Screenshot("debug_unlock_other.png"));
  TypeOnKeyboard(play, unlock, static_cast<int>(unlock.size()));
  const Shot typed = play.Screenshot("debug_unlock.png");
  ExpectAPicture(typed);
  EXPECT_TRUE(fieldStart(typed) == other) << "the unlock text shows as it is typed";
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
  Velmora::OVManager& root = Live(Velmora::OVManager::instance());
  EXPECT_EQ(Live(debug.customInput.Get()).GetText(), std::to_string(static_cast<int>(root.ovConfig()->InterstitialInterval)))
      << "the field starts from the shipped interval";
  play.Tap(Live(debug.customInput.Get()).Object());
  TypeOnKeyboard(play, "30", 2);
  ExpectAPicture(play.Screenshot("debug_value.png"));
  engine::PostKeyPress(engine::EditKey::Enter);
  play.RunFrames(1);
  play.Tap(debug.bInputOk);
  Velmora::AdsManager& ads = Live(root.adsManager().Get());
  EXPECT_EQ(ads.delayInterstitialOverride, 30.0f);
  // A first launch keeps its own delay before the first interstitial; a returning player's next
  // countdown runs what the tester typed.
  Live(root.dataManager().Get()).SetPlayerLaunchCount(2);
  ads.ResetInterstitialDelay();
  EXPECT_FLOAT_EQ(ads.delayInterstitial(), 30.0f) << "the next countdown runs 30 s";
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

// The pixels inside the home screen's Play and Shop buttons, one button after the other.
std::vector<unsigned char> ButtonPixels(WindowedGame& play, const Shot& shot) {
  std::vector<unsigned char> pixels;
  MenuHome& home = Live(play.game().menuHome.Get());
  for (const auto* button : {&home.bPlay, &home.bShop}) {
    const engine::UiRect rect = play.World().GetEngine().Ui().ScreenRect(Live(button->Get()).Object());
    const glm::vec2 from = shot.FromReference({rect.min.x, rect.max.y});
    const glm::vec2 to = shot.FromReference({rect.max.x, rect.min.y});
    for (int y = static_cast<int>(from.y); y < static_cast<int>(to.y); ++y) {
      for (int x = static_cast<int>(from.x); x < static_cast<int>(to.x); ++x) {
        const unsigned char* px = &shot.rgba[static_cast<size_t>((y * shot.width + x) * 4)];
        pixels.insert(pixels.end(), px, px + 3);
      }
    }
  }
  return pixels;
}

// Japanese chosen in a game that started in English needs the CJK font, which an English start
// does not bake: the labels must read as they do in a game that started in Japanese.
TEST(SettingsScreens, AScriptChosenOnTheLanguagePageIsDrawnAsAtAStartInIt) {
  ORVANE_NEEDS_VIRTUAL_DISPLAY();
  std::vector<unsigned char> started;
  {
    WindowedGame play({}, "Japanese");
    ASSERT_TRUE(play.Open());
    play.RunFrames(kSettleFrames);
    started = ButtonPixels(play, play.Screenshot("home_started_Japanese.png"));
    // The same labels as boxes, one a character, tell a baked glyph from a missing one.
    MenuHome& home = Live(play.game().menuHome.Get());
    for (const auto* button : {&home.bPlay, &home.bShop}) {
      engine::Text& label = Live(Live(button->Get()).Object().GetComponentInChildren<engine::Text>());
      std::string boxes;
      for (size_t at = 0; at < label.text.size();) {
        if (engine::NextCodePoint(label.text, at) != U' ') boxes += "\uFFFD";
      }
      label.text = boxes;
    }
    EXPECT_TRUE(ButtonPixels(play, play.Screenshot("home_boxes_Japanese.png")) != started)
        << "the Japanese labels are drawn as boxes";
  }
  WindowedGame play({}, "English");
  ASSERT_TRUE(play.Open());
  play.RunFrames(kSettleFrames);
  play.Tap(Live(play.game().menuHome.Get()).bSetting);
  play.RunFrames(kSettleFrames);
  Velmora::SettingsWindow& window = Settings();
  play.Tap(window.bLang);
  play.RunFrames(2);
  Velmora::LangSelector* japanese = nullptr;
  for (const auto& entry : window.langSelectors) {
    if (Live(entry.Get()).Lang() == "JA") japanese = entry.Get();
  }
  ASSERT_NE(japanese, nullptr);
  play.Tap(japanese->bLang);
  play.Tap(window.bClose);
  play.RunFrames(kSettleFrames);
  const std::vector<unsigned char> chosen = ButtonPixels(play, play.Screenshot("home_chosen_Japanese.png"));
  ASSERT_EQ(chosen.size(), started.size());
  size_t differing = 0;
  for (size_t i = 0; i < chosen.size(); ++i) differing += chosen[i] != started[i];
  EXPECT_EQ(differing, 0u) << "the Play and Shop labels differ from a Japanese start";
  EXPECT_EQ(play.World().Logs().Count("drawn as a box"), 0);
}

}  // namespace
}  // namespace Orvane
