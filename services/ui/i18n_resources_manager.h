#pragma once
// The language tables and flags packaged with the game. Each table in "I18n" is a language of
// the game; "I18nBase" holds the services' own texts and only completes languages the game
// has, the game's texts winning. Loaded once, when the services root is created.

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "services/core/base_manager.h"
#include "services/ui/i18n_table.h"

namespace engine {
class SceneObject;
}

namespace Orvane::Velmora {

class I18nResourcesManager : public BaseManager {
 public:
  static constexpr int kExecutionOrder = -15;
  static constexpr std::string_view GAME_FOLDER = "I18n";
  static constexpr std::string_view BASE_FOLDER = "I18nBase";
  static constexpr std::string_view FLAG_FOLDER = "Sprites/I18n";

  // Language code -> table, in the order the languages were loaded (by name).
  nlohmann::ordered_map<std::string, I18nStrings> i18ns;

  // Null when the code has no table.
  const I18nStrings* GetStrings(std::string_view lang) const;
  // The text of `key` in `lang`, or `key` itself; a key missing from a non-empty table is
  // logged, naming `debugObject` when given.
  std::string GetString(const std::string& key, const std::string& lang,
                        const engine::SceneObject* debugObject = nullptr) const;
  // The flag's sprite path, or nothing when it is not packaged.
  std::optional<std::string> GetSprite(std::string_view lang) const;

  void Describe(auto&) {}

 protected:
  void Awake() override;

 private:
  void LoadTables();

  std::set<std::string, std::less<>> _flags;
};

}  // namespace Orvane::Velmora
