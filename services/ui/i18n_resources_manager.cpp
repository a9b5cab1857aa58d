/*
 * Builds one text table per game language at Awake and answers lookups of texts and flags from
 * memory. LoadTables copies each game table, fills its gaps from the base table of the same code,
 * then lists the flags and warns of languages without one. The lookups only read what it built.
 */
#include "services/ui/i18n_resources_manager.h"

#include <algorithm>

#include "platform/data/instantiate.h"
#include "platform/scene/log.h"
#include "platform/scene/scene_object.h"

namespace Orvane::Velmora {

void I18nResourcesManager::Awake() { LoadTables(); }

void I18nResourcesManager::LoadTables() {
  engine::Resources& resources = engine::ResourcesOf(GetScene());
  const std::string gameFolder(GAME_FOLDER);
  const std::string baseFolder(BASE_FOLDER);
  const std::vector<std::string> basePaths = resources.List<I18nTable>(baseFolder);
  for (const std::string& path : resources.List<I18nTable>(gameFolder)) {
    const auto table = resources.Load<I18nTable>(path);
    if (!table) continue;  // unreadable; the loader said so
    // Drops the folder and its slash: "I18n/FR" loses five characters and leaves "FR".
    const std::string lang = path.substr(gameFolder.size() + 1);
    // A copy, since base texts are added to it and the loaded table is shared and const. The
    // reference holds only until the next emplace into i18ns, whose entries sit in a vector and
    // may move.
    I18nStrings& strings = i18ns.emplace(lang, I18nStrings(table->strings)).first->second;
    const std::string basePath = baseFolder + "/" + lang;
    // Checked against the listing first, because the table loader logs an error for a file it
    // cannot read, and a language need not have base texts.
    if (std::find(basePaths.begin(), basePaths.end(), basePath) == basePaths.end()) continue;
    if (const auto base = resources.Load<I18nTable>(basePath)) {
      for (const auto& [key, text] : base->strings) strings.emplace(key, std::string(text));  // keeps the game's
    }
  }
  // Must be filled before the loop below, which asks GetSprite about each language.
  for (const std::string& path : resources.Files().List(std::string(FLAG_FOLDER), ".png")) _flags.insert(path);
  for (const auto& [lang, strings] : i18ns) {
    if (!GetSprite(lang)) {
      engine::log::Warning("[OVManager.i18nManager] No flag " + std::string(FLAG_FOLDER) + "/" + lang +
                           " for the language " + lang + "; its entry shows a plain image");
    }
  }
}

const I18nStrings* I18nResourcesManager::GetStrings(std::string_view lang) const {
  const auto found = i18ns.find(std::string(lang));
  return found == i18ns.end() ? nullptr : &found->second;
}

std::string I18nResourcesManager::GetString(const std::string& key, const std::string& lang,
                                            const engine::SceneObject* debugObject) const {
  const I18nStrings* strings = GetStrings(lang);
  if (!strings) return key;
  if (const auto found = strings->find(key); found != strings->end()) return found->second;
  // An empty table may be one that failed to parse, which LoadI18nTable has already logged;
  // reporting each key as well would flood the log.
  if (!strings->empty()) {
    engine::log::Error("[OVManager.i18nManager] Couldn't find the " + lang + " translation for \"" + key + "\"",
                       debugObject ? std::string_view(debugObject->Name()) : std::string_view{});
  }
  return key;
}

std::optional<std::string> I18nResourcesManager::GetSprite(std::string_view lang) const {
  std::string path = std::string(FLAG_FOLDER) + "/" + std::string(lang);
  if (!_flags.contains(path)) return std::nullopt;
  return path;
}

}  // namespace Orvane::Velmora
