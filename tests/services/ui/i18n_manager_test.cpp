/*
 * Exercises how the language manager chooses a language and looks up a text. Each test writes its
 * tables and any stored language first and then calls Boot(), which loads the tables and settles
 * the language from the stored code or, failing that, from the device. Lookups then go through the
 * game table, the base table and finally the key itself, and the log is counted to check what was
 * reported on the way.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/prefs/prefs_store.h"
#include "tests/services/ui/i18n_fixture.h"

namespace Orvane::Velmora::testing {
namespace {

class I18nLookupTest : public I18nTest {
 protected:
  // The tables overlap on purpose: "Play" is in both French tables, "Sound" only in the base one,
  // "Empty" has a text of no length, and DE exists only as a base table.
  I18nLookupTest() {
    Write("I18n/EN", R"({"Play": "Play", "Level": "Level"})");
    Write("I18n/FR", R"({"Play": "Jouer", "Level": "Niveau", "Empty": ""})");
    Write("I18nBase/FR", R"({"Play": "Lancer", "Sound": "Son"})");
    Write("I18nBase/DE", R"({"Play": "Spielen"})");
  }
};

TEST_F(I18nLookupTest, GameTextsWinOverBaseTextsAndBaseAloneAddsNoLanguage) {
  Boot("French");
  EXPECT_EQ(Languages(), (std::vector<std::string>{"EN", "FR"}));

  EXPECT_EQ(Manager().GetString("Play"), "Jouer");
  EXPECT_EQ(Manager().GetString("Sound"), "Son");
  // An empty text counts as known but unusable: the key is shown, and the count below confirms
  // that no missing translation is logged.
  EXPECT_EQ(Manager().GetString("Empty"), "Empty");
  EXPECT_EQ(world.Logs().Count("translation for"), 0);
}

TEST_F(I18nLookupTest, AMissingKeyShowsTheKeyWithOneLineNamingTheObject) {
  Boot("French");
  engine::SceneObject& label = GetScene().CreateObject("HomeTitle");
  // Drops the start-up lines, so that the exact line count below covers the lookup alone.
  world.Logs().Clear();
  EXPECT_EQ(Manager().GetString("Shop", &label), "Shop");
  ASSERT_EQ(world.Logs().Lines().size(), 1u);
  const engine::LogLine& line = world.Logs().Lines().front();
  EXPECT_EQ(line.level, engine::LogLevel::Error);
  EXPECT_EQ(line.text, "[OVManager.i18nManager] Couldn't find the FR translation for \"Shop\"");
  EXPECT_EQ(line.context, "HomeTitle");
}

TEST_F(I18nLookupTest, AStoredLanguageWithoutATableShowsKeysAndTheEnglishFlag) {
  Write("Sprites/I18n/EN", "png", ".png");
  Boot("Japanese");
  // The stored code and the reported language part ways here. "Japanese" is stored as JA, which
  // has no table, so GetLanguage() answers EN while lookups return the keys and do not use the
  // English texts.
  EXPECT_EQ(StoredLanguage(), "JA");
  EXPECT_EQ(Manager().GetString("Play"), "Play");
  EXPECT_EQ(Manager().GetString("Level"), "Level");
  EXPECT_EQ(Manager().GetLanguage(), "EN");
  EXPECT_EQ(Manager().GetCurrentSprite(), "Sprites/I18n/EN");
  EXPECT_EQ(Manager().GetLangSprite("FR"), std::nullopt);
  // No table, so nothing to report; the missing flag was said once, at load.
  EXPECT_EQ(world.Logs().Count("translation for"), 0);
  EXPECT_EQ(world.Logs().Count("No flag Sprites/I18n/FR"), 1);
}

TEST_F(I18nLookupTest, AStoredLanguageIsKeptWhateverTheDevice) {
  // Has to be stored before Boot(), otherwise the French device would decide the language.
  world.GetEngine().Prefs()->SetString("LANGUAGE1", "EN");
  Boot("French");
  EXPECT_EQ(StoredLanguage(), "EN");
  EXPECT_EQ(Manager().GetString("Play"), "Play");
}

// Related languages share a code, such as Catalan with ES and Ukrainian with RU, and unrecognised
// or empty names give EN. The mapping does not ask whether a table exists, so Dutch still gives
// NL.
TEST(I18nDeviceLanguage, MapsDeviceLanguagesToTableCodes) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"Catalan", "ES"},        {"Basque", "ES"},  {"Ukrainian", "RU"}, {"Belarusian", "RU"},
      {"Chinese traditional", "ZH"}, {"Chinese", "ZH"}, {"Hindi", "EN"}, {"unknown", "EN"},
      {"Klingon", "EN"},        {"", "EN"},        {"Hebrew", "IW"},    {"Indonesian", "IN"},
      {"Serbo-Croatian", "SH"}, {"Japanese", "JA"}, {"Portuguese", "PT"}, {"Dutch", "NL"},
  };
  for (const auto& [device, code] : cases) EXPECT_EQ(I18nManager::LanguageCodeFor(device), code) << device;
}

TEST_F(I18nLookupTest, FirstLaunchStoresTheDeviceCodeEvenWithoutATable) {
  Boot("Catalan");
  EXPECT_EQ(StoredLanguage(), "ES");
  EXPECT_EQ(Manager().GetLanguage(), "EN");
}

class I18nMalformedTest : public I18nTest {};

TEST_F(I18nMalformedTest, AnUnreadableTableIsOneLineAndFallsBackToBaseTextsAndKeys) {
  Write("I18n/EN", R"({"Play": "Play"})");
  // The trailing comma and the missing brace make the whole table unreadable, so even "Play" is
  // lost and its key is shown, while "Sound" still comes from the base table.
  Write("I18n/FR", R"({"Play": "Jouer",)");
  Write("I18nBase/FR", R"({"Sound": "Son"})");
  world.GetEngine().Prefs()->SetString("LANGUAGE1", "FR");
  Boot();
  // Counting the bare prefix as well as the full line shows that no other table was reported.
  EXPECT_EQ(world.Logs().Count("[OVManager.i18nManager] Language table"), 1);
  EXPECT_EQ(world.Logs().Count("[OVManager.i18nManager] Language table I18n/FR is not a JSON object of texts; its "
                               "texts fall back to their keys"),
            1);
  EXPECT_EQ(Manager().GetLanguage(), "FR");
  EXPECT_EQ(Manager().GetString("Sound"), "Son");
  EXPECT_EQ(Manager().GetString("Play"), "Play");
}

TEST_F(I18nMalformedTest, MembersThatAreNotTextsAreLeftOutWithOneLine) {
  // 3 and null are the two members that are not texts. They are dropped one by one, so "Back" from
  // the same table still works.
  Write("I18n/EN", R"({"Play": 3, "Level": "Level", "Shop": null, "Back": "Back"})");
  Boot();
  ASSERT_EQ(world.Logs().Count("[OVManager.i18nManager] Language table I18n/EN: 2 member(s) are not texts, first "
                               "\"Play\""),
            1);
  EXPECT_EQ(Manager().GetString("Back"), "Back");
  world.Logs().Clear();
  // A dropped member is later treated like any missing key: the key is shown and one line is
  // logged.
  EXPECT_EQ(Manager().GetString("Play"), "Play");
  EXPECT_EQ(world.Logs().Count("Couldn't find the EN translation for \"Play\""), 1);
}

}  // namespace
}  // namespace Orvane::Velmora::testing
