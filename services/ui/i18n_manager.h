#pragma once
// The player's language: chosen from the device's language on the first launch, stored by the
// services data, and changed only through SetLanguage. Looks texts up for the game and keeps
// every translated text on screen in step with the language, the ad network's screens among them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/event.h"
#include "platform/scene/ref.h"
#include "services/core/base_manager.h"

namespace engine {
class SceneObject;
}

namespace Orvane::Velmora {

class I18nElement;
class I18nResourcesManager;

class I18nManager : public BaseManager {
 public:
  static constexpr int kExecutionOrder = -14;
  // The language shown when the stored one has no table, and for devices we cannot place.
  static constexpr std::string_view DEFAULT_LANGUAGE = "EN";

  engine::Ref<I18nResourcesManager> i18NResourcesManager;
  // Raised after every change of language, once every translated text shows it.
  engine::Event<> onChange;

  // The code the first launch stores for a device language name (see system_language.h).
  static std::string LanguageCodeFor(std::string_view deviceLanguage);

  // `key` in the stored language; `key` itself when there is no text, or an empty one.
  // `debugObject` only names the object in the log line of a missing text.
  std::string GetString(const std::string& key, const engine::SceneObject* debugObject = nullptr) const;
  // The stored language when the game has a table for it, else DEFAULT_LANGUAGE.
  std::string GetLanguage() const;
  void SetLanguage(const std::string& lang);
  std::optional<std::string> GetLangSprite(std::string_view lang) const;
  std::optional<std::string> GetCurrentSprite() const;

  void AddElement(I18nElement& i18n);
  void DelElement(I18nElement& i18n);

  void Describe(auto& fields) { fields.Field("i18NResourcesManager", i18NResourcesManager); }

 protected:
  void Awake() override;

 private:
  std::string StoredLanguage() const;
  void PublishAdScreenTexts() const;

  std::vector<engine::Ref<I18nElement>> _elements;
};

}  // namespace Orvane::Velmora
