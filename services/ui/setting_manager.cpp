/*
 * Picks a template, instantiates it as a child of this object and keeps a reference to the
 * SettingsWindow found on the copy. Awake does this and then calls the window's Init; Show later
 * only forwards to that reference and does nothing if no window was created.
 */
#include "services/ui/setting_manager.h"

#include "platform/data/instantiate.h"
#include "platform/scene/log.h"
#include "platform/scene/scene_object.h"
#include "services/core/ov_config.h"
#include "services/core/ov_manager.h"
#include "services/ui/settings_window.h"

namespace Orvane::Velmora {

void SettingManager::Awake() {
  OVManager* root = ovManager();
  if (root) root->SetSettingManager(engine::Ref<SettingManager>(this));
  const engine::Template* chosen = ChooseTemplate();
  if (!chosen) {
    engine::log::Error("[Velmora] SettingManager has no settings window template; there is no settings window",
                       Object().Name());
    return;
  }
  engine::SceneObject& copy = engine::Instantiate(GetScene(), *chosen, &Object());
  settingsWindow = copy.GetComponent<SettingsWindow>();
  if (SettingsWindow* window = settingsWindow.Get()) {
    // Init reads the services root that the window's own Awake caches, so it has to follow the
    // instantiation.
    window->Init();
  } else {
    engine::log::Error("[Velmora] " + chosen->Path() + " holds no SettingsWindow; there is no settings window",
                       Object().Name());
  }
}

// The replacement counts only when its flag is set and its template is present; the flag without a
// template logs a warning and falls through to the default.
const engine::Template* SettingManager::ChooseTemplate() const {
  const OVManager* root = ovManager();
  const OVConfig* config = root ? root->ovConfig() : nullptr;
  if (config && config->overrideSettingsWindow) {
    if (config->newSettingsWindowTemplate) return config->newSettingsWindowTemplate.Get();
    OVConfig::LogWarning(" newSettingsWindowTemplate is missing; the default settings window is used");
  }
  return defaultSettingsWindowTemplate.Get();
}

void SettingManager::Show() {
  if (SettingsWindow* window = settingsWindow.Get()) window->Show();
}

}  // namespace Orvane::Velmora
