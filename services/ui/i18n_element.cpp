/*
 * Keeps one label, a UI text or a world text, showing the translation of its original text. Awake
 * takes the key and registers with the language manager, which calls UpdateText on each change of
 * language until teardown removes the element.
 */
#include "services/ui/i18n_element.h"

#include "platform/render/world_text.h"
#include "platform/scene/log.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text.h"
#include "services/core/ov_manager.h"
#include "services/ui/i18n_manager.h"

namespace Orvane::Velmora {
namespace {

I18nManager* Manager() {
  OVManager* root = BaseManager::ovManager();
  return root ? root->i18nManager().Get() : nullptr;
}

}  // namespace

void I18nElement::Awake() {
  if (auto* text = Object().GetComponent<engine::Text>()) {
    _text = text;
    // The key is taken before UpdateText overwrites the label; later translations start from it,
    // not from the text shown in the previous language.
    _key = text->text;
  } else if (auto* textMesh = Object().GetComponent<engine::WorldText>()) {
    _textMesh = textMesh;
    _key = textMesh->Text();
    usingTextMesh = true;
  } else {
    engine::log::Error("Text component not found for translation", Object().Name());
  }
  // With neither kind of label this finds nothing to write, and the element is still registered.
  UpdateText();
  if (I18nManager* manager = Manager()) manager->AddElement(*this);
}

void I18nElement::UpdateText() {
  // Without a language manager the label keeps its key, which is the untranslated text.
  const I18nManager* manager = Manager();
  if (!manager) return;
  if (usingTextMesh) {
    if (engine::WorldText* textMesh = _textMesh.Get()) textMesh->SetText(manager->GetString(_key, &Object()));
  } else if (engine::Text* text = _text.Get()) {
    text->text = manager->GetString(_key, &Object());
  }
}

void I18nElement::OnTeardownNotQuitting() {
  if (I18nManager* manager = Manager()) manager->DelElement(*this);
}

}  // namespace Orvane::Velmora
