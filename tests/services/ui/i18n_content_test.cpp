// Checks the packaged translations: every language has every text and a flag, and every
// translated label in the content has its key in every language.

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/sdk/ad_screen_texts.h"
#include "services/core/ov_bootstrapper.h"
#include "services/core/ov_manager.h"
#include "services/services_startup.h"
#include "services/ui/i18n_manager.h"
#include "services/ui/i18n_resources_manager.h"
#include "services/ui/ui_services.h"
#include "tests/services/ui/i18n_fixture.h"
#include "tests/support/test_world.h"

namespace Orvane::Velmora::testing {
namespace {

// A non-object, a missing member and a member that isn't a string all give an empty string instead
// of an exception, so CollectKeys can probe components of any shape.
std::string StringMember(const nlohmann::json& object, const char* name) {
  if (!object.is_object()) return {};
  const auto found = object.find(name);
  if (found == object.end() || !found->is_string()) return {};
  return found->get_ref<const std::string&>();
}

// The key of every I18nElement in a template: the text of the label on the same object.
void CollectKeys(const nlohmann::json& node, std::set<std::string>& keys) {
  if (node.is_array()) {
    for (const auto& child : node) CollectKeys(child, keys);
    return;
  }
  // Scalars end the recursion here, and so does the discarded value that stands for a file that
  // failed to parse.
  if (!node.is_object()) return;
  if (const auto components = node.find("components"); components != node.end() && components->is_array()) {
    // The marker and the label may come in either order within the array, so the key is added
    // after the loop, once both have been seen. With two labels on one object the later one wins.
    bool translated = false;
    std::string text;
    for (const auto& component : *components) {
      const std::string type = StringMember(component, "type");
      if (type == "I18nElement") translated = true;
      if (type == "Text" || type == "WorldText") text = StringMember(component, "_text");
    }
    if (translated) keys.insert(text);
  }
  // Descends into all members, whatever their names, so objects nested at any depth are reached.
  // The set absorbs keys found more than once.
  for (const auto& [name, member] : node.items()) CollectKeys(member, keys);
}

std::set<std::string> ContentKeys() {
  std::set<std::string> keys;
  for (const auto& file : std::filesystem::recursive_directory_iterator(engine::testing::RepositoryContent())) {
    if (file.path().extension() != ".json") continue;
    // The last argument turns parse exceptions off: malformed JSON comes back as a discarded value
    // and contributes no keys.
    const auto json = nlohmann::json::parse(std::ifstream(file.path()), nullptr, false);
    CollectKeys(json, keys);
  }
  return keys;
}

// A table that can't be loaded gives an empty set, which shows up in the comparison with English
// as a readable mismatch.
std::set<std::string> KeysOf(engine::Resources& resources, const std::string& path) {
  std::set<std::string> keys;
  if (const auto table = resources.Load<I18nTable>(path)) {
    for (const auto& entry : table->strings) keys.insert(entry.first);
  }
  return keys;
}

TEST(I18nContent, EveryLanguageHasEveryTextAndAFlag) {
  engine::testing::TestWorld world;
  StartServices(world.GetScene());
  world.RunFrames(1);
  EXPECT_EQ(world.Logs().Count("[OVManager.i18nManager]"), 0) << "the packaged tables load cleanly";

  const I18nManager& manager = Must(Must(OVManager::instance()).i18nManager().Get());
  const I18nResourcesManager& resources = Must(manager.i18NResourcesManager.Get());
  std::set<std::string> languages;
  for (const auto& entry : resources.i18ns) languages.insert(entry.first);
  // This list is a minimum. The loop further down walks the languages actually loaded, so an extra
  // one in the content is held to the same checks.
  for (const char* lang : {"EN", "FR", "ES", "DE", "PT", "IT", "RU", "JA", "ZH"}) {
    EXPECT_TRUE(languages.contains(lang)) << lang;
  }

  engine::Resources& files = world.GetResources();
  // English is the reference for both tables. Comparing whole sets catches a key too many in
  // another language as well as one too few.
  const std::set<std::string> gameKeys = KeysOf(files, "I18n/EN");
  const std::set<std::string> baseKeys = KeysOf(files, "I18nBase/EN");
  for (const std::string& lang : languages) {
    EXPECT_TRUE(manager.GetLangSprite(lang).has_value()) << "flag of " << lang;
    EXPECT_EQ(KeysOf(files, "I18n/" + lang), gameKeys) << lang;
    EXPECT_EQ(KeysOf(files, "I18nBase/" + lang), baseKeys) << lang;
    const I18nStrings& strings = Must(resources.GetStrings(lang));
    for (const auto& [key, text] : strings) EXPECT_FALSE(text.empty()) << lang << ": " << key;
    // "Level" and the ad screens' words are asked for by code, the rest by labels in the content.
    std::set<std::string> used = ContentKeys();
    used.insert("Level");
    const engine::AdScreenTexts english;
    // kAll holds pointers to members, so reading each through a default-constructed object yields
    // its English words, which serve as the keys.
    for (std::string engine::AdScreenTexts::*text : engine::AdScreenTexts::kAll) used.insert(english.*text);
    for (const std::string& key : used) EXPECT_TRUE(strings.find(key) != strings.end()) << lang << ": " << key;
  }
}

}  // namespace
}  // namespace Orvane::Velmora::testing
