/*
 * Builds a row of language entries from a template and taps them to see the language change. The
 * constructor writes tables, flags and the entry template and then boots the services, so the
 * tests start with the languages loaded and EN stored. ListLanguages() gives each copy its
 * language through Init(), and a click then runs through the entry's button to the manager, the
 * stored language and the optional callback.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/data/instantiate.h"
#include "platform/data/template_loader.h"
#include "platform/ui/rect_layout.h"
#include "services/ui/lang_selector.h"
#include "tests/services/ui/i18n_fixture.h"

namespace Orvane::Velmora::testing {
namespace {

class LangSelectorTest : public I18nTest {
 protected:
  LangSelectorTest() {
    Write("I18n/EN", R"({"Play": "Play"})");
    Write("I18n/FR", R"({"Play": "Jouer"})");
    // German has a table but no flag below, which covers the entry without a picture.
    Write("I18n/DE", R"({"Play": "Spielen"})");
    Write("Sprites/I18n/EN", "png", ".png");
    Write("Sprites/I18n/FR", "png", ".png");
    Write("Entry", R"({"name": "Entry", "components": [
      {"type": "RectLayout", "_sizeDelta": [200, 120]},
      {"type": "Image", "id": "icon"}, {"type": "Button", "id": "button"},
      {"type": "LangSelector", "bLang": "#button", "icon": "#icon"}]})");
    world.GetEngine().Prefs()->SetString("LANGUAGE1", "EN");
    Boot();
    canvas = &GetScene().CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }

  // One entry per loaded language, in table order and side by side, as the language page
  // lays them out.
  std::vector<LangSelector*> ListLanguages(int& chosen) {
    std::vector<LangSelector*> entries;
    const auto entry = GetResources().Load<engine::Template>("Entry");
    for (const std::string& lang : Languages()) {
      engine::SceneObject& copy = engine::Instantiate(GetScene(), *entry, canvas);
      // Entries are 200 wide and stand 300 apart, at x = -400, -100 and 200. The gap of 100 keeps
      // them from overlapping, so a click lands on one entry only.
      Must(copy.GetComponent<engine::RectLayout>()).anchoredPosition = {-400.0f + 300.0f * static_cast<float>(entries.size()), 0.0f};
      LangSelector* selector = &Must(copy.GetComponent<LangSelector>());
      // The callback keeps a reference to the caller's counter, which must therefore outlive the
      // entries' use.
      selector->Init(lang, [&chosen] { ++chosen; });
      entries.push_back(selector);
    }
    return entries;
  }

  engine::SceneObject* canvas = nullptr;
};

TEST_F(LangSelectorTest, ListsEveryLanguageWithItsFlagAndAppliesATappedOne) {
  int chosen = 0;
  const std::vector<LangSelector*> entries = ListLanguages(chosen);
  ASSERT_EQ(entries.size(), 3u);
  std::vector<std::string> langs, sprites;
  for (const LangSelector* entry : entries) {
    langs.push_back(entry->Lang());
    sprites.push_back(Must(entry->icon.Get()).sprite);
  }
  // Tables load by name; a language without its flag keeps a plain image.
  EXPECT_EQ(langs, (std::vector<std::string>{"DE", "EN", "FR"}));
  EXPECT_EQ(sprites, (std::vector<std::string>{"", "Sprites/I18n/EN", "Sprites/I18n/FR"}));

  // Index 2 is FR in table order, after DE and EN.
  world.Click(entries[2]->Object());
  EXPECT_EQ(StoredLanguage(), "FR");
  EXPECT_EQ(Manager().GetString("Play"), "Jouer");
  EXPECT_EQ(chosen, 1);
}

TEST_F(LangSelectorTest, InitAgainLeavesOnlyTheNewLanguage) {
  int chosen = 0;
  const std::vector<LangSelector*> entries = ListLanguages(chosen);
  int changes = 0;
  Manager().onChange.Add([&] { ++changes; });
  // Index 1 was set up for EN with a counting callback. This second Init() names another language
  // and passes no callback.
  entries[1]->Init("DE");
  // The first listener must be gone. If both stayed, one tap would apply EN as well as DE and
  // still raise the counter.
  EXPECT_EQ(Must(entries[1]->bLang.Get()).Clicked.ListenerCount(), 1u);
  world.Click(entries[1]->Object());
  EXPECT_EQ(StoredLanguage(), "DE");
  EXPECT_EQ(changes, 1);
  // The callback given to the first Init() was dropped with its listener.
  EXPECT_EQ(chosen, 0);
}

}  // namespace
}  // namespace Orvane::Velmora::testing
