/*
 * Boots the services over content the test writes, then works the settings window through
 * simulated input and checks both its controls and the preference store. Language tables,
 * configuration, stored preferences and screen size are set before BootSettings, since the window
 * takes its rows, list and texts from them during the boot. It starts hidden, so a test that
 * clicks calls ShowWindow first.
 */
#include "services/ui/settings_window.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device/device_info.h"
#include "platform/ui/canvas.h"
#include "services/core/ov_config.h"
#include "services/ui/ov_inverted_toggle.h"
#include "tests/services/ui/settings_fixture.h"

namespace Orvane::Velmora::testing {
namespace {

// One configuration, as JSON members without braces, and the rows it should leave visible, in the
// order the test checks them.
struct RowsCase {
  const char* name;
  const char* config;
  std::vector<std::string> languages;
  bool effects, music, vibration, lang, panel;
};

class SettingsRowsTest : public SettingsTest, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(SettingsRowsTest, ShowsTheRowsOfTheFeaturesTheConfigurationOffers) {
  const RowsCase& c = GetParam();
  Configure(c.config);
  Languages(c.languages);
  BootSettings();
  SettingsWindow& window = Window();
  // Shown reads an object's own active flag, so the rows can be judged while the window above them
  // is still inactive; a missing reference counts as hidden.
  EXPECT_EQ(Shown(window.soundEffectsParent.Get()), c.effects);
  EXPECT_EQ(Shown(window.soundMusicParent.Get()), c.music);
  EXPECT_EQ(Shown(window.bVibration), c.vibration);
  EXPECT_EQ(Shown(window.bLang), c.lang);
  EXPECT_EQ(Shown(window.panelBts.Get()), c.panel);
  if (!c.lang) {
    EXPECT_EQ(window.langSelectors.size(), 1u) << "no entry is made for fewer than two languages";
  }
  EXPECT_FALSE(window.Object().ActiveSelf()) << "the window starts hidden";
}

// The panel stays while a row is offered, as LanguagesOnly shows with the language button alone,
// and goes when none is. The names become part of the test names, so they must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(
    Configurations, SettingsRowsTest,
    ::testing::Values(
        RowsCase{"Everything", R"("Vibration": true, "SoundEffect": true, "SoundMusic": true)", {"EN", "FR"}, true, true, true, true, true},
        RowsCase{"NoMusic", R"("Vibration": true, "SoundEffect": true, "SoundMusic": false)", {"EN", "FR"}, true, false, true, true, true},
        RowsCase{"LanguagesOnly", R"("Vibration": false, "SoundEffect": false, "SoundMusic": false)", {"EN", "FR"}, false, false, false, true, true},
        RowsCase{"NothingWithOneLanguage", R"("Vibration": false, "SoundEffect": false, "SoundMusic": false)", {"EN"}, false, false, false, false, false},
        RowsCase{"NothingWithoutTables", R"("Vibration": false, "SoundEffect": false, "SoundMusic": false)", {}, false, false, false, false, false}),
    [](const ::testing::TestParamInfo<RowsCase>& param) { return std::string(param.param.name); });

TEST_F(SettingsTest, ListsEachLanguageOnceWithTheTemplateEntryForEnglish) {
  Languages({"EN", "FR", "DE"});
  Prefs().SetString("LANGUAGE1", "EN");
  BootSettings();
  SettingsWindow& window = Window();
  std::vector<std::string> listed;
  for (const auto& entry : window.langSelectors) listed.push_back(Must(entry.Get()).Lang());
  // Written as EN, FR, DE but listed as EN, DE, FR: the template's entry comes first and the
  // others follow by name.
  EXPECT_EQ(listed, (std::vector<std::string>{"EN", "DE", "FR"}));
  EXPECT_EQ(Must(window.langsContent.Get()).ChildCount(), 3);
  EXPECT_EQ(Must(window.iLang.Get()).sprite, "Sprites/I18n/EN");

  ShowWindow();
  world.Click(Must(window.bLang.Get()).Object());
  EXPECT_FALSE(Shown(window.buttonsParent.Get()));
  EXPECT_TRUE(Shown(window.langsContent.Get()));
  world.RunFrames(1);  // the page lays its entries out
  // Index 2 is FR in the list checked above; the fixture wrote a picture for it but none for DE.
  world.Click(Must(window.langSelectors[2].Get()).Object());
  EXPECT_EQ(StoredLanguage(), "FR");
  EXPECT_EQ(Must(window.iLang.Get()).sprite, "Sprites/I18n/FR");
  EXPECT_TRUE(Shown(window.buttonsParent.Get()));
  EXPECT_FALSE(Shown(window.langsContent.Get()));
}

// The testers' window inside it answers the back button itself, being shown later.
TEST_F(SettingsTest, TheBackButtonLeavesTheLanguagePageThenClosesTheWindow) {
  Languages({"EN", "FR"});
  BootSettings();
  SettingsWindow& window = Window();
  ShowWindow();
  world.Click(Must(window.bLang.Get()).Object());
  const auto back = [&] {
    world.GetEngine().Input().Back().Press();
    world.RunFrames(1);
  };

  back();
  EXPECT_TRUE(Shown(window.buttonsParent.Get()));
  EXPECT_FALSE(Shown(window.langsContent.Get()));
  EXPECT_TRUE(window.Object().ActiveSelf());
  back();
  EXPECT_FALSE(window.Object().ActiveSelf());
  EXPECT_FALSE(world.GetEngine().Input().Back().HasListener()) << "a closed window answers nothing";
}

// The accessors look the window up on each call, so they work only after Open. StoredVolume falls
// back to -1, which keeps a missing key from passing as volume 0, while StoredOn reads a missing
// key as off.
class SoundRowTest : public SettingsTest {
 protected:
  SoundRowTest() {
    Languages({"EN"});
    Prefs().SetFloat("SOUNDEFFECT_VOLUME1", 0.35f);
  }
  void Open() {
    BootSettings();
    ShowWindow();
  }
  engine::Toggle& Toggle() { return Must(Window().bSoundEffect.Get()); }
  engine::Slider& Slider() { return Must(Window().sSoundEffect.Get()); }
  bool StoredOn() { return Prefs().GetInt("SOUNDEFFECT1", -1) == 1; }
  float StoredVolume() { return Prefs().GetFloat("SOUNDEFFECT_VOLUME1", -1.0f); }
};

// The slider stands at 10 for a full volume of 1, so the stored 0.35 appears as 3.5.
TEST_F(SoundRowTest, SwitchAndSliderMoveTogether) {
  Open();
  EXPECT_FLOAT_EQ(Slider().Value(), 3.5f);
  EXPECT_TRUE(Toggle().IsOn());

  Slider().SetValue(0.0f);
  EXPECT_FALSE(Toggle().IsOn());
  EXPECT_FALSE(StoredOn());
  EXPECT_FLOAT_EQ(StoredVolume(), 0.0f);

  // Switching on from zero sets the full volume rather than bringing back the earlier 0.35.
  world.Click(Toggle().Object());
  EXPECT_TRUE(StoredOn());
  EXPECT_FLOAT_EQ(StoredVolume(), 1.0f);
  EXPECT_FLOAT_EQ(Slider().Value(), 10.0f);

  world.Click(Toggle().Object());
  EXPECT_FALSE(StoredOn());
  EXPECT_FLOAT_EQ(StoredVolume(), 0.0f);
  EXPECT_FLOAT_EQ(Slider().Value(), 0.0f);
}

TEST_F(SoundRowTest, ASliderMovedUpFromZeroKeepsTheChosenVolume) {
  Open();
  Slider().SetValue(0.0f);
  // Leaving zero turns the switch on too, but must not bring the full volume that a click on it
  // brings: 4 stays 4 and is stored as 0.4.
  Slider().SetValue(4.0f);
  EXPECT_TRUE(Toggle().IsOn());
  EXPECT_TRUE(StoredOn());
  EXPECT_FLOAT_EQ(Slider().Value(), 4.0f);
  EXPECT_FLOAT_EQ(StoredVolume(), 0.4f);
}

TEST_F(SoundRowTest, TheSwitchGraphicShowsWhileItIsOff) {
  Open();
  auto& toggle = dynamic_cast<OVInvertedToggle&>(Toggle());
  const engine::Graphic& off = Must(toggle.graphic.Get());
  EXPECT_EQ(off.color.a, 0.0f) << "on: the 'off' cover is hidden";
  world.Click(toggle.Object());
  EXPECT_EQ(off.color.a, 1.0f);
}

TEST_F(SettingsTest, VibrationSwitchStoresTheSettingAndTapsOnlyWhenOn) {
  Languages({"EN"});
  BootSettings();
  ShowWindow();
  engine::Toggle& toggle = Must(Window().bVibration.Get());
  ASSERT_TRUE(toggle.IsOn());
  // The haptics count is a running total, so switching off must add nothing and switching on again
  // exactly one.
  world.Click(toggle.Object());
  EXPECT_EQ(Prefs().GetInt("VIBRATION1", -1), 0);
  EXPECT_EQ(haptics.Count(engine::HapticPreset::LightImpact), 0) << "vibration is off now";
  world.RunSeconds(0.1);
  world.Click(toggle.Object());
  EXPECT_EQ(Prefs().GetInt("VIBRATION1", -1), 1);
  EXPECT_EQ(haptics.Count(engine::HapticPreset::LightImpact), 1);
}

TEST_F(SettingsTest, VersionLineNamesTheAppTheServicesAndTheGroup) {
  Languages({"EN"});
  Prefs().SetString("OV_PLAYER_SAMPLE1", "B");
  BootSettings();
  const std::string app = world.GetEngine().Device().Build().appVersion;
  EXPECT_EQ(Must(Window().tVersion.Get()).text, "v" + app + "  sdk" + std::string(OVConfig::VERSION) + " (B)");
}

TEST_F(SettingsTest, ADoubleTapOnTheVersionLineOpensTheTestersWindow) {
  Languages({"EN"});
  BootSettings();
  SettingsWindow& window = Window();
  engine::SceneObject& debug = Must(window.debugWindow.Get()).Object();
  // The expected limit is 0.3 s, with one gap below it and two above. For 0.25 s, RunSeconds runs
  // 14 frames of 1/60 s and the second click's frame makes 15, which is 0.25 s.
  for (const double gap : {0.25, 0.35, 0.5}) {
    ShowWindow();
    debug.SetActive(false);
    // Longer than the limit, so the last tap of one round cannot pair with the first of the next.
    world.RunSeconds(1.0);
    world.Click(Must(window.bVersion.Get()).Object());
    // The second tap's own frame makes up the rest of the gap.
    world.RunSeconds(gap - engine::testing::TestWorld::kFrameSeconds);
    world.Click(Must(window.bVersion.Get()).Object());
    EXPECT_EQ(debug.ActiveSelf(), gap < 0.3) << gap << " s apart";
  }
}

class SettingsCanvasTest : public SettingsTest, public ::testing::WithParamInterface<glm::ivec2> {};

TEST_P(SettingsCanvasTest, MatchesTheCanvasToTheScreensShape) {
  const glm::ivec2 screen = GetParam();
  Languages({"EN"});
  world.GetEngine().Device().SetScreenSize(screen);
  BootSettings();
  const auto& canvas = Must(Window().Object().GetComponentInParent<engine::Canvas>());
  EXPECT_FLOAT_EQ(canvas.MatchWidthOrHeight(), screen.x > screen.y ? 0.69f : 0.0f);
}

// The generator tells screens apart by orientation only, so a second landscape size would need a
// name of its own: duplicate test names are not allowed.
INSTANTIATE_TEST_SUITE_P(Screens, SettingsCanvasTest, ::testing::Values(glm::ivec2(2400, 1080), glm::ivec2(1080, 2400)),
                         [](const ::testing::TestParamInfo<glm::ivec2>& screen) {
                           return screen.param.x > screen.param.y ? std::string("Landscape") : std::string("Portrait");
                         });

TEST_F(SettingsTest, AMissingReplacementTemplateFallsBackToTheDefault) {
  Languages({"EN"});
  // Nothing is written at Templates/Nowhere, so the boot has to end with the default window and a
  // log that names the configuration key once.
  Configure(R"("overrideSettingsWindow": true, "newSettingsWindowTemplate": "Templates/Nowhere")");
  BootSettings();
  EXPECT_EQ(Window().Object().Name(), "SettingsWindow");
  EXPECT_EQ(world.Logs().Count("newSettingsWindowTemplate"), 1);
}

TEST_F(SettingsTest, AReplacementTemplateIsUsedWhenTheConfigurationAsksForIt) {
  Languages({"EN"});
  // This template has no rows or buttons, so the boot must also cope with a window whose
  // references are unset.
  Write("Templates/MyWindow", R"({"name": "MyWindow", "components": [{"type": "Canvas"}, {"type": "SettingsWindow"}]})");
  Configure(R"("overrideSettingsWindow": true, "newSettingsWindowTemplate": "Templates/MyWindow")");
  BootSettings();
  EXPECT_EQ(Window().Object().Name(), "MyWindow");
  EXPECT_FALSE(Window().Object().ActiveSelf());
}

}  // namespace
}  // namespace Orvane::Velmora::testing
