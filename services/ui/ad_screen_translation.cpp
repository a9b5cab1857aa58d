/*
 * Swaps each default in a fresh set of ad screen texts for the current language's word, the
 * default itself serving as the lookup key.
 */
#include "services/ui/ad_screen_translation.h"

#include "services/ui/i18n_manager.h"
#include "services/ui/i18n_resources_manager.h"

namespace Orvane::Velmora {

engine::AdScreenTexts TranslatedAdScreenTexts(const I18nManager& i18n) {
  engine::AdScreenTexts texts;
  const I18nResourcesManager* resources = i18n.i18NResourcesManager.Get();
  const I18nStrings* table = resources ? resources->GetStrings(i18n.GetLanguage()) : nullptr;
  if (!table) return texts;
  for (std::string engine::AdScreenTexts::*member : engine::AdScreenTexts::kAll) {
    const auto found = table->find(texts.*member);
    // An empty translation counts as missing, so the English stays.
    if (found != table->end() && !found->second.empty()) texts.*member = found->second;
  }
  return texts;
}

}  // namespace Orvane::Velmora
