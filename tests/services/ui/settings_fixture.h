#pragma once
// A services root with every manager the settings window reads (data, languages, sound,
// vibration) over a content folder of the test's own, holding the shipped window templates, the
// language tables the test writes and the configuration it chooses.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/haptics.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "services/feedback/feedback_services.h"
#include "services/monetisation/monetisation_services.h"
#include "services/ui/setting_manager.h"
#include "services/ui/settings_window.h"
#include "tests/services/ui/i18n_fixture.h"

namespace Orvane::Velmora::testing {

class SettingsTest : public I18nTest {
 protected:
  SettingsTest() {
    namespace fs = std::filesystem;
    fs::create_directories(contentRoot / "Templates");
    fs::copy(engine::testing::RepositoryContent() / "Templates/Services", contentRoot / "Templates/Services",
             fs::copy_options::recursive);
    Write("Sprites/I18n/EN", "png", ".png");
    Write("Sprites/I18n/FR", "png", ".png");
    WriteRoot(R"({"type": "SettingManager", "defaultSettingsWindowTemplate": "Templates/Services/SettingsWindow"})");
    Configure(R"("Vibration": true, "SoundEffect": true, "SoundMusic": true)");
    GetScene().Services().Provide<engine::Haptics>(haptics);
  }

  // The root template with the settings manager as `settingManager` (a component's JSON).
  void WriteRoot(std::string_view settingManager) {
    Write("OVManager", std::string(R"({"name": "OVManager", "components": [
      {"type": "OVManager", "ovConfig": "OVConfigData"}, {"type": "OVDataManager"},
      {"type": "I18nResourcesManager", "id": "resources"},
      {"type": "I18nManager", "i18NResourcesManager": "#resources"},
      {"type": "ABTestingManager"}, {"type": "VibrationManager"}, {"type": "SoundManager"}, )") +
                               std::string(settingManager) + "]}");
  }
  // The configuration's members, without braces.
  void Configure(std::string_view members) { Write("OVConfigData", "{" + std::string(members) + "}"); }
  void Languages(const std::vector<std::string>& codes) {
    for (const std::string& code : codes) Write("I18n/" + code, R"({"Level": "Level )" + code + "\"}");
  }
  void BootSettings() {
    RegisterFeedbackServices();
    RegisterMonetisationServices();
    Boot();
  }

  SettingsWindow& Window() { return Must(Must(Must(OVManager::instance()).settingManager().Get()).settingsWindow.Get()); }
  void ShowWindow() {
    Must(OVManager::instance()).settingManager()->Show();
    world.RunFrames(2);
  }
  engine::PrefsStore& Prefs() { return GetScene().Services().Get<engine::PrefsStore>(); }
  static bool Shown(const engine::SceneObject* object) { return object && object->ActiveSelf(); }
  template <class T>
  static bool Shown(const engine::Ref<T>& control) {
    const T* target = control.Get();
    return target && Shown(&target->Object());
  }

  engine::HapticsCapture haptics;
};

}  // namespace Orvane::Velmora::testing
