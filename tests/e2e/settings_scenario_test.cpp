// The settings window played as a player plays it, on the shipped content: opened from the home
// screen by its button, changed with taps and drags, and read back by the executable from the
// saved store.

#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include "game/core/game.h"
#include "game/game_startup.h"
#include "game/menus/menu_home.h"
#include "platform/audio/audio_device.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "services/core/ov_manager.h"
#include "services/monetisation/ads_manager.h"
#include "services/services_startup.h"
#include "services/ui/setting_manager.h"
#include "services/ui/settings_window.h"
#include "tests/support/shell.h"
#include "tests/support/test_world.h"

namespace Orvane {
namespace {

// Turns a null pointer into an exception, which GoogleTest reports as a failure of the running
// test, where dereferencing it could bring down the whole test program. It passes on a reference
// only; ownership stays where it was.
template <class T>
T& Live(T* target) {
  if (!target) throw std::runtime_error("a scene object the scenario needs is gone");
  return *target;
}

class SettingsScenario : public ::testing::Test {
 protected:
  SettingsScenario() {
    // The device is in the scene's services before the game's own services start and the scene
    // loads. Its Null output keeps the run from needing sound hardware.
    device_ = std::make_unique<engine::AudioDevice>(engine::AudioDeviceSettings{engine::AudioOutput::Null},
                                                    world.GetEngine().RealTime());
    world.GetScene().Services().Provide(*device_);
    // A fixed English start makes the French label at the end of the test proof of a change,
    // whatever language the machine uses.
    world.GetEngine().Device().SetSystemLanguage("English");
    Velmora::StartServices(world.GetScene());
    RegisterGame();
    EXPECT_TRUE(world.GetEngine().LoadScene("Scenes/Game"));
    world.RunFrames(30);
  }
  // This body runs before the members are destroyed, so the scene gives up the device while it
  // still exists.
  ~SettingsScenario() override { world.GetScene().Services().Withdraw<engine::AudioDevice>(); }

  MenuHome& Home() { return Live(Live(OVBehaviour::GAME.Get()).menuHome.Get()); }
  Velmora::SettingsWindow& Window() {
    return Live(Live(Live(Velmora::OVManager::instance()).settingManager().Get()).settingsWindow.Get());
  }
  template <class T>
  void Tap(const engine::Ref<T>& control) {
    world.Click(Live(control.Get()).Object());
  }
  // A press at the slider's left end and a drag to `fraction` of its length.
  void Slide(engine::Slider& slider, float fraction) {
    const engine::UiRect rect = world.GetEngine().Ui().ScreenRect(slider.Object());
    const float y = rect.Center().y;
    // The press lands one unit inside the left edge, so that it hits the slider. With a left edge
    // at 100 and a width of 200, a fraction of 0.3 releases at 160.
    world.Drag({rect.min.x + 1.0f, y}, {rect.min.x + rect.Size().x * fraction, y});
  }
  // Reads the store through a second process on the same data folder, so only what has reached the
  // disk counts, not values held in memory. Dropping stderr keeps log lines out of the returned
  // text, and the quotes hold paths with spaces together.
  std::string DumpedPrefs() {
    const engine::testing::ShellRun run =
        engine::testing::RunShell(std::string("'") + ORVANE_RUNNER_PATH + "' --dump-prefs --data-dir '" +
                                  world.DataDir().Path().string() + "' 2>/dev/null");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return run.output;
  }

  // Declared before `device_`, hence destroyed after it: the device was built on this world's
  // clock.
  engine::testing::TestWorld world;

 private:
  std::unique_ptr<engine::AudioDevice> device_;
};

TEST_F(SettingsScenario, ChangesMadeInTheWindowAreSavedAndTheLanguageTakesEffect) {
  Tap(Home().bSetting);
  Velmora::SettingsWindow& window = Window();
  ASSERT_TRUE(window.Object().ActiveInHierarchy()) << "the settings button opens the window";

  Tap(window.bSoundMusic);
  engine::Slider& effects = Live(window.sSoundEffect.Get());
  Slide(effects, 0.3f);
  EXPECT_NEAR(effects.Value(), 3.0f, 0.2f);
  // Taken while the window is still open, so the changes must be saved without closing it.
  const std::string prefs = DumpedPrefs();
  EXPECT_NE(prefs.find("SOUNDMUSIC1\tint\t0"), std::string::npos) << prefs;
  const size_t volume = prefs.find("SOUNDEFFECT_VOLUME1\tfloat\t");
  ASSERT_NE(volume, std::string::npos) << prefs;
  // 26 is the length of the searched key, type and two tabs, so it must change with that text.
  // `stof` stops at the first character that is no part of the number. A slider at 3.0 is stored
  // as 0.3.
  EXPECT_NEAR(std::stof(prefs.substr(volume + 26)), effects.Value() / 10.0f, 1e-4f);

  // Outside the consent region the privacy page opens in the browser.
  Tap(window.bDataPrivacy);
  const auto& opened = world.GetEngine().Urls().Opened();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].url, Velmora::AdsManager::DATA_PRIVACY_URL);

  Tap(window.bLang);
  world.RunFrames(1);  // the page lays its entries out
  Velmora::LangSelector* french = nullptr;
  for (const auto& entry : window.langSelectors) {
    if (Live(entry.Get()).Lang() == "FR") french = entry.Get();
  }
  ASSERT_NE(french, nullptr);
  world.Click(french->Object());
  Tap(window.bClose);
  EXPECT_FALSE(window.Object().ActiveInHierarchy());
  // `rfind` from position 0 can match only at the very start, making this a prefix test that
  // accepts any level number.
  EXPECT_EQ(Live(Home().tLevel.Get()).text.rfind("Niveau ", 0), 0u) << Live(Home().tLevel.Get()).text;
}

}  // namespace
}  // namespace Orvane
