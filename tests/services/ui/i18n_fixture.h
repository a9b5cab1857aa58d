#pragma once
// A services root over a small content folder of the test's own: its root template carries the
// data manager and the two language managers, and the test writes the tables it needs before
// Boot() copies the root in, as the host does at start-up.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/scene.h"
#include "services/core/base_manager.h"
#include "services/core/ov_bootstrapper.h"
#include "services/core/ov_manager.h"
#include "services/ui/i18n_manager.h"
#include "services/ui/i18n_resources_manager.h"
#include "services/ui/ui_services.h"
#include "tests/support/content_test.h"

namespace Orvane::Velmora::testing {

// The object behind a pointer the test relies on; a missing one fails the test at that line.
template <class T>
T& Must(T* pointer) {
  if (!pointer) throw std::runtime_error("expected object is missing");
  return *pointer;
}

class I18nTest : public engine::testing::ContentTest {
 protected:
  I18nTest() {
    Write("OVManager", R"({"name": "OVManager", "components": [
      {"type": "OVManager", "ovConfig": "OVConfigData"}, {"type": "OVDataManager"},
      {"type": "I18nResourcesManager", "id": "resources"},
      {"type": "I18nManager", "i18NResourcesManager": "#resources"}]})");
    Write("OVConfigData", "{}");
  }

  void Boot(std::string_view deviceLanguage = "English") {
    world.GetEngine().Device().SetSystemLanguage(std::string(deviceLanguage));
    RegisterUiServices(GetResources());
    OVBootstrapper::ExecuteOVManager(GetScene());
    world.RunFrames(1);
  }

  I18nManager& Manager() { return Must(Must(OVManager::instance()).i18nManager().Get()); }
  // The loaded languages, in table order.
  std::vector<std::string> Languages() {
    std::vector<std::string> codes;
    if (const I18nResourcesManager* resources = Manager().i18NResourcesManager.Get()) {
      for (const auto& entry : resources->i18ns) codes.push_back(entry.first);
    }
    return codes;
  }
  std::string StoredLanguage() {
    return GetScene().Services().Get<engine::PrefsStore>().GetString("LANGUAGE1", "<none>");
  }
};

}  // namespace Orvane::Velmora::testing
