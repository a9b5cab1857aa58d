/*
 * Turns one packaged JSON file into a table of texts, salvaging what it can from a damaged one.
 * The file is read, parsed without throwing, then copied member by member, with problems reported
 * in the log.
 */
#include "services/ui/i18n_table.h"

#include "platform/data/json_text.h"
#include "platform/scene/log.h"

namespace Orvane::Velmora {

std::shared_ptr<const I18nTable> LoadI18nTable(engine::Resources& resources, std::string_view path) {
  const std::string name(path);
  const auto text = resources.Files().Read(path, ".json");
  if (!text) {
    engine::log::Error("[OVManager.i18nManager] Language table " + name + " cannot be read");
    return nullptr;
  }
  auto table = std::make_shared<I18nTable>();
  // Tables are edited by hand: a parse error must not take the game down.
  engine::JsonError error;
  const auto parsed = engine::ParseJsonText<nlohmann::ordered_json>(*text, error);
  if (!parsed || !parsed->is_object()) {
    // Valid JSON of another kind, such as an array, has no parse error to describe, so nothing is
    // appended.
    const std::string why = parsed ? "" : " (" + error.Where() + ": " + error.message + ")";
    engine::log::Error("[OVManager.i18nManager] Language table " + name +
                       " is not a JSON object of texts; its texts fall back to their keys" + why);
    // Empty rather than null: I18nResourcesManager skips null tables, while an empty one keeps the
    // language and can still receive base texts.
    return table;
  }
  const nlohmann::ordered_json& json = *parsed;
  int skipped = 0;
  std::string firstSkipped;
  for (const auto& [key, value] : json.items()) {
    if (!value.is_string()) {
      // For {"a": 1, "b": "x", "c": null} the count ends at 2, the name kept is "a", and only "b"
      // is stored.
      if (skipped++ == 0) firstSkipped = key;
      continue;
    }
    table->strings.emplace(key, value.get<std::string>());
  }
  if (skipped > 0) {
    engine::log::Warning("[OVManager.i18nManager] Language table " + name + ": " + std::to_string(skipped) +
                         " member(s) are not texts, first \"" + firstSkipped + "\"; they fall back to their keys");
  }
  return table;
}

}  // namespace Orvane::Velmora
