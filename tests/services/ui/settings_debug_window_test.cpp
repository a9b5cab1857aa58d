/*
 * Drives the debug window through clicks, typed keys and back presses, and checks what reaches the
 * preferences, the ads manager, the clock and the log. The fixture writes a services root with its
 * configuration and translations, boots it, then opens the settings window and double-taps its
 * version line. From there a test either types the game identifier to unlock the tools or stores
 * the unlock flag beforehand. Configuration, tables and stored values have to be written before
 * Open(), which boots the services. Tools are found by the title on screen, so those lookups
 * depend on the current language.
 */
#include "services/ui/settings_debug_window.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device/device_info.h"
#include "platform/input/desktop_keyboard.h"
#include "platform/input/input_system.h"
#include "platform/time/clock.h"
#include "platform/ui/text.h"
#include "services/monetisation/ads_manager.h"
#include "services/ui/i18n_manager.h"
#include "tests/services/ui/settings_fixture.h"

namespace Orvane::Velmora::testing {
namespace {

// Serves both as the configured gameOvId and as the text that unlocks the tools, so the two can't
// drift apart.
constexpr const char* kGameId = "orvane-runner-local";

class DebugWindowTest : public SettingsTest {
 protected:
  DebugWindowTest() {
    // The ads manager is there for the interstitial delay tool, the setting manager for the window
    // template. The base table written below gives the built-in tools the English titles that
    // Tool() searches for.
    WriteRoot(R"({"type": "AdsManager"},
      {"type": "SettingManager", "defaultSettingsWindowTemplate": "Templates/Services/SettingsWindow"})");
    Configure(std::string(R"("gameOvId": ")") + kGameId + R"(", "InterstitialInterval": 20)");
    Languages({"EN"});
    Write("I18nBase/EN", R"({"Change Interstitial Delay": "Change Interstitial Delay", "Change Timescale": "Change Timescale"})");
  }
  // Boots, so it is called once per test. Later openings in the same world go through OpenAgain().
  void Open() {
    BootSettings();
    OpenAgain();
  }
  // As a tester opens it: the settings window, then a double tap on its version line.
  void OpenAgain() {
    ShowWindow();
    // No time is run between the two clicks, so they count as a double tap.
    world.Click(Must(Window().bVersion.Get()).Object());
    world.Click(Must(Window().bVersion.Get()).Object());
    ASSERT_TRUE(Debug().Object().ActiveSelf());
  }
  SettingsDebugWindow& Debug() { return Must(Window().debugWindow.Get()); }
  template <class T>
  void Tap(const engine::Ref<T>& control) {
    world.Click(Must(control.Get()).Object());
  }
  // Taps the field, types `text` on the keyboard and confirms it with Enter.
  void Type(const engine::Ref<engine::InputField>& field, const std::string& text) {
    Tap(field);
    engine::DesktopKeyboard& keyboard = world.GetEngine().Keyboard();
    // A field may still hold an earlier entry or the tool's current value, and typing would add to
    // it. Each backspace gets its own frame, and the loop ends when the field reads empty.
    while (!Must(field.Get()).GetText().empty()) {
      keyboard.Backspace();
      world.RunFrames(1);
    }
    keyboard.TypeText(text);
    keyboard.PressEnter();
    world.RunFrames(1);
  }
  // Enter just ends the editing of the field; the password is judged when the OK button is tapped.
  void Unlock() {
    Type(Debug().pwdInput, kGameId);
    Tap(Debug().bPwdOk);
  }
  // The tool button titled `title`.
  engine::SceneObject& Tool(const std::string& title) {
    // Compares the label as shown, inactive ones included, and returns the first match. It throws
    // when nothing matches, which lets tests use EXPECT_NO_THROW as a check that a title exists.
    engine::SceneObject& list = Must(Debug().cheatsContent.Get());
    for (int i = 0; i < list.ChildCount(); ++i) {
      const auto* text = list.Child(i).GetComponentInChildren<engine::Text>(engine::Search::IncludeInactive);
      if (text && text->text == title) return list.Child(i);
    }
    throw std::runtime_error("no tool " + title);
  }
  std::string DialogText() { return Must(Debug().customInput.Get()).GetText(); }
  bool DialogOpen() { return Shown(Debug().customInputWindow.Get()); }
  AdsManager& Ads() { return Must(Must(OVManager::instance()).adsManager().Get()); }
};

TEST_F(DebugWindowTest, UnlocksOnlyOnTheExactIdentifierAndRemembersIt) {
  Open();
  EXPECT_TRUE(Shown(Debug().pwdPopup.Get()));
  EXPECT_FALSE(Shown(Debug().cheatsWindow.Get()));
  engine::InputField& input = Must(Debug().pwdInput.Get());
  // Nothing typed, a trailing space, another letter case and a bare prefix: the comparison must
  // not trim, fold case or accept a partial match.
  for (const std::string wrong : {"", "orvane-runner-local ", "ORVANE-RUNNER-LOCAL", "orvane"}) {
    Type(Debug().pwdInput, wrong);
    Tap(Debug().bPwdOk);
    EXPECT_EQ(input.TextColor(), glm::vec4(1, 0, 0, 1)) << '"' << wrong << '"';
    EXPECT_TRUE(Shown(Debug().pwdPopup.Get()));
  }
  // OK isn't tapped here, so the colour goes back to black because of the typing alone.
  Type(Debug().pwdInput, "o");
  EXPECT_EQ(input.TextColor(), glm::vec4(0, 0, 0, 1)) << "typing again clears the red";
  Unlock();
  EXPECT_FALSE(Shown(Debug().pwdPopup.Get()));
  EXPECT_TRUE(Shown(Debug().cheatsWindow.Get()));
  EXPECT_EQ(Prefs().GetInt("DEBUG_OPENED1", 0), 1);

  // A device unlocked before opens straight on the tools, with no dialog left from last time.
  Tap(Debug().bClose);
  EXPECT_FALSE(Debug().Object().ActiveSelf());
  // Keeps the coming double tap apart from the taps just made.
  world.RunSeconds(1.0);
  OpenAgain();
  // The dialog is left open on purpose, so that the reopening below can show it doesn't come back.
  world.Click(Tool("Change Timescale"));
  EXPECT_TRUE(DialogOpen());
  // The dialog covers the close button; the settings window going away closes both.
  Window().Object().SetActive(false);
  world.RunSeconds(1.0);
  OpenAgain();
  EXPECT_FALSE(Shown(Debug().pwdPopup.Get()));
  EXPECT_TRUE(Shown(Debug().cheatsWindow.Get()));
  EXPECT_FALSE(DialogOpen());
}

// Follows one value through the tool: 20 from the configuration, 45 once overridden, then 20 again
// after -1 is entered. The dialog has to show the value in force at each step.
TEST_F(DebugWindowTest, TheInterstitialDelayOverrideRoundTrips) {
  Prefs().SetInt("DEBUG_OPENED1", 1);
  Open();
  world.Click(Tool("Change Interstitial Delay"));
  EXPECT_EQ(DialogText(), "20") << "the configured interval while there is no override";
  Type(Debug().customInput, "45");
  Tap(Debug().bInputOk);
  EXPECT_FALSE(DialogOpen());
  EXPECT_EQ(Ads().delayInterstitialOverride, 45.0f);
  // The delay in use is read after a reset, which starts it again from the override if there is
  // one and from the configured interval otherwise.
  Ads().ResetInterstitialDelay();
  EXPECT_FLOAT_EQ(Ads().delayInterstitial(), 45.0f);

  world.Click(Tool("Change Interstitial Delay"));
  EXPECT_EQ(DialogText(), "45");
  // Here -1 is accepted because it is the value that means no override, unlike a negative time
  // scale, which is refused.
  Type(Debug().customInput, "-1");
  Tap(Debug().bInputOk);
  Ads().ResetInterstitialDelay();
  EXPECT_FLOAT_EQ(Ads().delayInterstitial(), 20.0f);
  world.Click(Tool("Change Interstitial Delay"));
  EXPECT_EQ(DialogText(), "20");
}

TEST_F(DebugWindowTest, ARefusedNumberChangesNothingAndKeepsTheDialogOpen) {
  Prefs().SetInt("DEBUG_OPENED1", 1);
  Open();
  engine::Clock& clock = engine::ClockOf(GetScene());
  // Covers plain words, text that common number parsers accept as infinity or not-a-number, a
  // negative scale, and a number with a stray letter behind it.
  const struct {
    const char* tool;
    const char* text;
  } cases[] = {{"Change Interstitial Delay", "soon"}, {"Change Interstitial Delay", "inf"},
               {"Change Timescale", "nan"},           {"Change Timescale", "-2"},
               {"Change Timescale", "0.5x"}};
  for (const auto& c : cases) {
    // Cleared for each case, so the count below can't include the error logged for another one.
    world.Logs().Clear();
    world.Click(Tool(c.tool));
    Type(Debug().customInput, c.text);
    Tap(Debug().bInputOk);
    EXPECT_TRUE(DialogOpen()) << c.tool << " " << c.text;
    EXPECT_EQ(world.Logs().Count(c.text), 1) << "one error naming the text";
    // A refusal leaves the dialog up over the tool list, so it has to be cancelled before the next
    // case can pick its tool.
    Tap(Debug().bInputCancel);
  }
  // Both still hold their starting values: -1 for no override and 1 for normal speed.
  EXPECT_EQ(Ads().delayInterstitialOverride, -1.0f);
  EXPECT_EQ(clock.TimeScale(), 1.0f);
}

TEST_F(DebugWindowTest, NumbersFollowTheDevicesFormat) {
  // A decimal comma applies in both directions: "0,5" is read as 0.5, and the dialog later writes
  // 0.5 back as "0,5".
  world.GetEngine().Device().SetNumbers(engine::NumberFormat(','));
  Prefs().SetInt("DEBUG_OPENED1", 1);
  Open();
  world.Click(Tool("Change Timescale"));
  Type(Debug().customInput, "0,5");
  Tap(Debug().bInputOk);
  EXPECT_EQ(engine::ClockOf(GetScene()).TimeScale(), 0.5f);
  world.Click(Tool("Change Timescale"));
  EXPECT_EQ(DialogText(), "0,5");
}

TEST_F(DebugWindowTest, EachToolOpensTheDialogOnItsOwnValueAndCallback) {
  Prefs().SetInt("DEBUG_OPENED1", 1);
  Open();
  std::vector<std::string> applied;
  // Tools can be added while the window is open. The third argument supplies the text the dialog
  // starts with; the tool below leaves it out.
  ASSERT_TRUE(SettingsDebugWindow::AddInputCustomDebug("Name", [&](const std::string& t) { applied.push_back("name " + t); },
                                                       [] { return std::string("Ayo"); }));
  ASSERT_TRUE(SettingsDebugWindow::AddInputCustomDebug("Note", [&](const std::string& t) { applied.push_back("note " + t); }));
  int direct = 0;
  ASSERT_TRUE(SettingsDebugWindow::AddDirectCustomDebug("Add coins", [&] { ++direct; }));
  world.RunFrames(1);  // the list lays its new buttons out

  world.Click(Tool("Name"));
  EXPECT_EQ(DialogText(), "Ayo");
  // Cancelling must not run the callback. As "Note" is opened next, the list of applied values
  // would also reveal a dialog still tied to "Name" or still holding its text.
  Tap(Debug().bInputCancel);
  world.Click(Tool("Note"));
  EXPECT_EQ(DialogText(), "") << "no current value: an empty dialog";
  Type(Debug().customInput, "hello");
  Tap(Debug().bInputOk);
  EXPECT_EQ(applied, std::vector<std::string>{"note hello"});
  // A direct tool runs its callback on the click itself, without a dialog to confirm.
  world.Click(Tool("Add coins"));
  EXPECT_EQ(direct, 1);
}

// The services' own tools have translations of their own; tools a game adds keep their titles.
TEST_F(DebugWindowTest, TheBuiltInToolsAreNamedInThePlayersLanguageAndFollowAChange) {
  Write("I18n/RU", R"({"Level": "Уровень"})");
  Write("I18nBase/RU", R"({"Change Interstitial Delay": "Изменить интервал", "Change Timescale": "Изменить масштаб времени"})");
  Prefs().SetInt("DEBUG_OPENED1", 1);
  // The stored choice is in place before booting, so the services come up in Russian and the tools
  // are titled in it from the start.
  Prefs().SetString("LANGUAGE1", "RU");
  Open();
  ASSERT_TRUE(SettingsDebugWindow::AddDirectCustomDebug("Add coins", [] {}));
  world.Click(Tool("Изменить масштаб времени"));
  EXPECT_TRUE(DialogOpen());
  Tap(Debug().bInputCancel);
  // Tool() throws for an unknown title, so finding it is the whole check. "Add coins" has no entry
  // in the tables and keeps the title it was given.
  EXPECT_NO_THROW(Tool("Изменить интервал"));
  EXPECT_NO_THROW(Tool("Add coins"));

  Must(Must(OVManager::instance()).i18nManager().Get()).SetLanguage("EN");
  // No frame is run after the change, so the buttons must have been retitled within SetLanguage
  // itself.
  EXPECT_NO_THROW(Tool("Change Timescale"));
  EXPECT_NO_THROW(Tool("Change Interstitial Delay"));
}

TEST_F(DebugWindowTest, TextTypedPastAFieldsLimitIsCut) {
  Prefs().SetInt("DEBUG_OPENED1", 1);
  Open();
  world.Click(Tool("Change Timescale"));
  // Forty digits and a three-byte character go in, and 32 digits remain. The character lies past
  // the limit, so none of its bytes may end up in the text.
  Type(Debug().customInput, std::string(40, '9') + "\xE3\x83\xAC");
  EXPECT_EQ(DialogText(), std::string(32, '9'));
}

TEST_F(DebugWindowTest, WithoutGroupsTheChooserIsLocked) {
  Prefs().SetInt("DEBUG_OPENED1", 1);
  Open();
  // The fixture's configuration names no ABSamples, which leaves nothing to choose from.
  EXPECT_FALSE(Must(Debug().bChooseAB.Get()).interactable);
}

TEST_F(DebugWindowTest, ChoosingAGroupWipesTheSavedDataStoresTheGroupAndQuits) {
  // Replaces the fixture's configuration, so the identifier has to be given again.
  Configure(std::string(R"("gameOvId": ")") + kGameId + R"(", "ABVersion": 3, "ABSamples": ["B", "C"])");
  Prefs().SetInt("DEBUG_OPENED1", 1);
  Prefs().SetInt("LEVEL1", 12);
  Open();
  engine::Dropdown& groups = Must(Debug().abDropdown.Get());
  // The list puts "control" ahead of the configured samples, which makes "B" option 1.
  EXPECT_EQ(groups.Options(), (std::vector<std::string>{"control", "B", "C"}));
  Tap(Debug().bChooseAB);
  EXPECT_TRUE(Shown(Debug().abInputWindow.Get()));
  Tap(Debug().abDropdown);
  ASSERT_TRUE(groups.IsOpen());
  // The place of the option is worked out from the dropdown's rectangle on screen, and the tap is
  // sent as a raw press and release at its centre.
  const glm::vec2 option = engine::Dropdown::OptionRect(world.GetEngine().Ui().ScreenRect(groups.Object()), 1).Center();
  world.GetEngine().Input().Push({1, engine::PointerPhase::Down, option});
  world.GetEngine().Input().Push({1, engine::PointerPhase::Up, option});
  world.RunFrames(1);
  EXPECT_EQ(groups.ValueText(), "B");
  Tap(Debug().bAbOk);
  // The fallback of -1 differs from the stored 12, so reading it back proves that the key is gone.
  EXPECT_EQ(Prefs().GetInt("LEVEL1", -1), -1);
  EXPECT_EQ(Prefs().GetInt("DEBUG_OPENED1", 0), 0) << "the unlock goes with the rest";
  // The group must survive the wipe that removed the other values. It is stored as the configured
  // version and the group's name: 3 and B give "3-B".
  EXPECT_EQ(Prefs().GetString("OV_PLAYER_SAMPLE1", ""), "3-B");
  EXPECT_TRUE(world.GetEngine().QuitRequested());
}

TEST_F(DebugWindowTest, TheBackButtonClosesTheTopmostPageFirst) {
  Languages({"EN", "FR"});
  Open();
  engine::BackButton& back = GetScene().Services().Get<engine::InputSystem>().Back();
  const auto press = [&] {
    back.Press();
    world.RunFrames(1);
  };
  // Nothing has been unlocked, so the password popup is showing. One press closes the whole debug
  // window and leaves the settings window under it open.
  press();
  EXPECT_FALSE(Debug().Object().ActiveSelf());
  EXPECT_TRUE(Window().Object().ActiveSelf());
  Tap(Window().bLang);
  press();
  EXPECT_TRUE(Shown(Window().buttonsParent.Get())) << "back from the language page is the main page";
  EXPECT_TRUE(Window().Object().ActiveSelf());
  press();
  EXPECT_FALSE(Window().Object().ActiveSelf());
}

// A dialog over the tool list answers back before the window under it.
TEST_F(DebugWindowTest, TheBackButtonClosesAnOpenDialogBeforeTheWindow) {
  // The chooser is locked without groups, so a sample is configured to make its dialog reachable.
  Configure(std::string(R"("gameOvId": ")") + kGameId + R"(", "InterstitialInterval": 20, "ABSamples": ["B"])");
  Open();
  Unlock();
  engine::BackButton& back = GetScene().Services().Get<engine::InputSystem>().Back();
  const auto press = [&] {
    back.Press();
    world.RunFrames(1);
  };
  struct Case {
    const char* name;
    // Both members are functions because the window's controls must be looked up when the case
    // runs, not when the table is built.
    std::function<void()> open;
    std::function<engine::SceneObject*()> dialog;
  };
  const Case cases[] = {
      {"interstitial delay", [&] { world.Click(Tool("Change Interstitial Delay")); },
       [&] { return Debug().customInputWindow.Get(); }},
      {"A/B chooser", [&] { Tap(Debug().bChooseAB); }, [&] { return Debug().abInputWindow.Get(); }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // The first case finds the window open from Open(). The second has to open it again, since the
    // case before ended by closing it.
    if (!Debug().Object().ActiveSelf()) {
      world.RunSeconds(1.0);  // apart from the last taps, or they would count as one double tap
      OpenAgain();
    }
    test.open();
    ASSERT_TRUE(Shown(test.dialog()));
    // The first press may take the dialog only. The second then closes the debug window, and the
    // settings window must outlast both.
    press();
    EXPECT_FALSE(Shown(test.dialog()));
    EXPECT_TRUE(Debug().Object().ActiveSelf()) << "the window stays under the dialog";
    press();
    EXPECT_FALSE(Debug().Object().ActiveSelf());
    EXPECT_TRUE(Window().Object().ActiveSelf());
  }
}

}  // namespace
}  // namespace Orvane::Velmora::testing
