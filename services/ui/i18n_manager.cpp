/*
 * Resolves texts in the stored language and pushes each change of language to the registered
 * elements, the ad screens and the onChange listeners, in that order. The choice itself lives in
 * the services data, reached through the root, and is read again for each lookup, so no copy here
 * can go stale. Awake either publishes the ad texts for a language already stored or picks one
 * from the device and goes through SetLanguage.
 */
#include "services/ui/i18n_manager.h"

#include <utility>

#include "platform/device/device_info.h"
#include "platform/sdk/ad_screen_texts.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "services/core/ov_data_manager.h"
#include "services/core/ov_manager.h"
#include "services/ui/ad_screen_translation.h"
#include "services/ui/i18n_element.h"
#include "services/ui/i18n_resources_manager.h"

namespace Orvane::Velmora {
namespace {

// The code stored on the first launch for each device language. A name not listed here (an
// undetermined language among them) reads as the default, as English and Hindi do.
constexpr std::pair<std::string_view, std::string_view> kDeviceLanguageCodes[] = {
    {"Spanish", "ES"},     {"Basque", "ES"},         {"Catalan", "ES"},
    {"Russian", "RU"},     {"Belarusian", "RU"},     {"Ukrainian", "RU"},
    {"Chinese", "ZH"},     {"Chinese simplified", "ZH"}, {"Chinese traditional", "ZH"},
    {"English", "EN"},     {"Hindi", "EN"},          {"Afrikaans", "AF"},
    {"Arabic", "AR"},      {"Bulgarian", "BG"},      {"Czech", "CS"},
    {"Danish", "DA"},      {"Dutch", "NL"},          {"Estonian", "ET"},
    {"Faroese", "FO"},     {"Finnish", "FI"},        {"French", "FR"},
    {"German", "DE"},      {"Greek", "EL"},          {"Hebrew", "IW"},
    {"Hungarian", "HU"},   {"Icelandic", "IS"},      {"Indonesian", "IN"},
    {"Italian", "IT"},     {"Japanese", "JA"},       {"Korean", "KO"},
    {"Latvian", "LV"},     {"Lithuanian", "LT"},     {"Norwegian", "NO"},
    {"Polish", "PL"},      {"Portuguese", "PT"},     {"Romanian", "RO"},
    {"Serbo-Croatian", "SH"}, {"Slovak", "SK"},      {"Slovenian", "SL"},
    {"Swedish", "SV"},     {"Thai", "TH"},           {"Turkish", "TR"},
    {"Vietnamese", "VI"},
};

}  // namespace

// Names are compared whole and with their case: "Chinese simplified" gives ZH, while "chinese"
// matches no row and gives EN.
std::string I18nManager::LanguageCodeFor(std::string_view deviceLanguage) {
  for (const auto& [name, code] : kDeviceLanguageCodes) {
    if (name == deviceLanguage) return std::string(code);
  }
  return std::string(DEFAULT_LANGUAGE);
}

void I18nManager::Awake() {
  OVManager* root = ovManager();
  if (root) root->SetI18nManager(engine::Ref<I18nManager>(this));
  if (!i18NResourcesManager) {
    engine::log::Error("[OVManager.i18nManager] No language resources: every text shows its key",
                       Object().Name());
  }
  OVDataManager* data = root ? root->dataManager().Get() : nullptr;
  // With no data manager there is nowhere to keep a choice, so only the ad texts are set. The path
  // below needs no such call, since SetLanguage publishes them itself.
  if (!data || data->HasLanguage()) {
    PublishAdScreenTexts();
    return;
  }
  const auto* device = GetScene().Services().Find<engine::DeviceInfo>();
  // Without a device service the empty name matches no row, so EN is stored.
  SetLanguage(LanguageCodeFor(device ? std::string_view(device->SystemLanguage()) : std::string_view{}));
}

void I18nManager::PublishAdScreenTexts() const {
  if (auto* screens = GetScene().Services().Find<engine::AdScreenLanguage>()) {
    screens->SetTexts(TranslatedAdScreenTexts(*this));
  }
}

std::string I18nManager::StoredLanguage() const {
  const OVManager* root = ovManager();
  const OVDataManager* data = root ? root->dataManager().Get() : nullptr;
  return data ? data->GetLanguage() : std::string(DEFAULT_LANGUAGE);
}

std::string I18nManager::GetString(const std::string& key, const engine::SceneObject* debugObject) const {
  const I18nResourcesManager* resources = i18NResourcesManager.Get();
  if (!resources) return key;
  std::string text = resources->GetString(key, StoredLanguage(), debugObject);
  return text.empty() ? key : text;
}

std::string I18nManager::GetLanguage() const {
  std::string stored = StoredLanguage();
  const I18nResourcesManager* resources = i18NResourcesManager.Get();
  // Only the presence of a table is tested: a stored "FR" without one reads as EN here, and the
  // stored value stays "FR".
  if (resources && resources->GetStrings(stored)) return stored;
  return std::string(DEFAULT_LANGUAGE);
}

void I18nManager::SetLanguage(const std::string& lang) {
  OVManager* root = ovManager();
  // Stored before anything is refreshed, because GetString and the ad texts read the language back
  // from there; in the other order the ad screens would keep the previous language.
  if (OVDataManager* data = root ? root->dataManager().Get() : nullptr) data->SetLanguage(lang);
  // A copy: a text that changes may create or remove translated texts of its own.
  const std::vector<engine::Ref<I18nElement>> elements = _elements;
  for (const auto& element : elements) {
    // An element destroyed by an earlier one's update resolves to null and is skipped; one added
    // meanwhile is not in the copy and is not visited.
    if (I18nElement* live = element.Get()) live->UpdateText();
  }
  PublishAdScreenTexts();
  onChange.Invoke();
}

std::optional<std::string> I18nManager::GetLangSprite(std::string_view lang) const {
  const I18nResourcesManager* resources = i18NResourcesManager.Get();
  return resources ? resources->GetSprite(lang) : std::nullopt;
}

// Goes by the language shown, so a stored code without a table gets the default language's flag.
std::optional<std::string> I18nManager::GetCurrentSprite() const { return GetLangSprite(GetLanguage()); }

void I18nManager::AddElement(I18nElement& i18n) { _elements.emplace_back(i18n); }

// Removes every entry equal to the element, so one added twice is gone after a single call.
void I18nManager::DelElement(I18nElement& i18n) {
  const engine::Ref<I18nElement> gone(i18n);
  std::erase(_elements, gone);
}

}  // namespace Orvane::Velmora
