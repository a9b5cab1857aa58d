/*
 * Ties each UI component class to the name string that templates refer to it by, and gives the
 * passed resource cache the loader that turns .json files into I18nTable objects.
 */
#include "services/ui/ui_services.h"

#include "platform/data/component_types.h"
#include "platform/data/resources.h"
#include "services/ui/i18n_element.h"
#include "services/ui/i18n_manager.h"
#include "services/ui/i18n_resources_manager.h"
#include "services/ui/i18n_table.h"
#include "services/ui/lang_selector.h"
#include "services/ui/ov_rate_popup.h"
#include "services/ui/ov_inverted_toggle.h"
#include "services/ui/setting_manager.h"
#include "services/ui/settings_debug_window.h"
#include "services/ui/settings_window.h"

namespace Orvane::Velmora {

void RegisterUiServices(engine::Resources& resources) {
  // The string is what data refers to, so renaming a class leaves templates working as long as its
  // string stays the same.
  engine::ComponentTypes::Register<I18nResourcesManager>("I18nResourcesManager");
  engine::ComponentTypes::Register<I18nManager>("I18nManager");
  engine::ComponentTypes::Register<I18nElement>("I18nElement");
  engine::ComponentTypes::Register<LangSelector>("LangSelector");
  engine::ComponentTypes::Register<OVRatePopup>("OVRatePopup");
  engine::ComponentTypes::Register<OVInvertedToggle>("OVInvertedToggle");
  engine::ComponentTypes::Register<SettingManager>("SettingManager");
  engine::ComponentTypes::Register<SettingsWindow>("SettingsWindow");
  engine::ComponentTypes::Register<SettingsDebugWindow>("SettingsDebugWindow");
  // Goes through the argument, unlike the static calls above, so it takes effect for that one
  // cache.
  resources.RegisterLoader<I18nTable>(".json", LoadI18nTable);
}

}  // namespace Orvane::Velmora
