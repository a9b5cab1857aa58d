/*
 * Binds one language entry to its flag image and button. Init can be called again to reuse the
 * entry; a tap goes through Choose, which changes the language by way of the I18nManager.
 */
#include "services/ui/lang_selector.h"

#include "platform/scene/log.h"
#include "platform/scene/scene_object.h"
#include "services/core/base_manager.h"
#include "services/core/ov_manager.h"
#include "services/ui/i18n_manager.h"

namespace Orvane::Velmora {
namespace {

I18nManager* Manager() {
  OVManager* root = BaseManager::ovManager();
  return root ? root->i18nManager().Get() : nullptr;
}

}  // namespace

void LangSelector::Init(const std::string& lang, std::function<void()> onChoose) {
  _lang = lang;
  if (engine::Image* image = icon.Get()) {
    // A missing flag leaves the plain image, so the entry is still there to tap.
    const I18nManager* manager = Manager();
    image->sprite = manager ? manager->GetLangSprite(lang).value_or(std::string()) : std::string();
  }
  engine::Button* button = bLang.Get();
  if (!button) {
    engine::log::Error("[OVManager.i18nManager] Language entry " + lang + " has no button", Object().Name());
    return;
  }
  // Without this, an entry set up twice would also run the earlier onChoose on each tap.
  button->Clicked.RemoveAll();
  button->Clicked.Add(*this, [this, onChoose = std::move(onChoose)] { Choose(onChoose); });
}

void LangSelector::Choose(const std::function<void()>& onChoose) {
  // The language changes first, so onChoose runs with the translated texts already updated. It
  // runs even when there is no manager.
  if (I18nManager* manager = Manager()) manager->SetLanguage(_lang);
  if (onChoose) onChoose();
}

}  // namespace Orvane::Velmora
