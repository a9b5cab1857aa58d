/*
 * Opens the preferences store in the data folder and prints its entries to stdout in the order the
 * store returns them. Values become text according to their kind; keys and string values go
 * through one escape, so a printed line splits into its three columns at the tabs.
 */
#include "apps/dump_prefs.h"

#include <cstdio>
#include <string>
#include <variant>

#include "platform/app/engine.h"
#include "platform/data/float_text.h"
#include "platform/prefs/prefs_store.h"

namespace Orvane {
namespace {

// Tabs and line breaks inside values would break the one-entry-per-line form.
std::string Escape(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      // The backslash is escaped too, so a value holding a backslash and an n does not print like
      // one holding a line break.
      case '\\': escaped += "\\\\"; break;
      case '\t': escaped += "\\t"; break;
      case '\n': escaped += "\\n"; break;
      case '\r': escaped += "\\r"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

}  // namespace

int DumpPrefs(const std::filesystem::path& dataDir) {
  const auto store = engine::PrefsStore::Open((dataDir / engine::Engine::kPrefsFileName).string());
  if (!store) return 1;
  for (const engine::PrefEntry& entry : store->Entries()) {
    std::string kind;
    std::string value;
    // The kind must match the type held in the variant: std::get throws on a mismatch.
    switch (entry.kind) {
      case engine::PrefKind::Int:
        kind = "int";
        value = std::to_string(std::get<int>(entry.value));
        break;
      case engine::PrefKind::Float:
        kind = "float";
        value = engine::ShortestText(std::get<float>(entry.value));
        break;
      case engine::PrefKind::String:
        kind = "string";
        value = Escape(std::get<std::string>(entry.value));
        break;
    }
    std::printf("%s\t%s\t%s\n", Escape(entry.key).c_str(), kind.c_str(), value.c_str());
  }
  return 0;
}

}  // namespace Orvane
