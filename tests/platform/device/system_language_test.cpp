/*
 * Checks how locale names become language names and which environment variable decides when
 * several are set.
 */
#include "platform/device/system_language.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace engine {
namespace {

TEST(SystemLanguageTest, LocaleNamesMapToTheTranslationTablesNames) {
  // Region or script matters for Chinese only: CN gives simplified, TW and Hant traditional, and a
  // bare "zh" neither. Encoding and @ suffixes are ignored, as is letter case, and an unlisted
  // language such as "ga" gives "unknown".
  const std::map<std::string, std::string> cases = {
      {"fr_FR.UTF-8", "French"},
      {"pt_BR", "Portuguese"},
      {"pt-PT", "Portuguese"},
      {"zh_CN", "Chinese simplified"},
      {"zh_TW.UTF-8", "Chinese traditional"},
      {"zh-Hant-HK", "Chinese traditional"},
      {"zh", "Chinese"},
      {"ca_ES@valencia", "Catalan"},
      {"sr_RS@latin", "Serbo-Croatian"},
      {"nb_NO.UTF-8", "Norwegian"},
      {"he_IL", "Hebrew"},
      {"iw", "Hebrew"},
      {"id_ID", "Indonesian"},
      {"EN_us", "English"},
      {"C", "unknown"},
      {"C.UTF-8", "unknown"},
      {"POSIX", "unknown"},
      {"", "unknown"},
      {"ga_IE", "unknown"},
  };
  for (const auto& [locale, language] : cases) {
    EXPECT_EQ(LanguageFromLocale(locale), language) << locale;
  }
}

TEST(SystemLanguageTest, EnvironmentPrefersTheLanguageListThenTheLocaleVariablesInOrder) {
  using Env = std::map<std::string, std::string>;
  // Imitates getenv over a map: an absent name gives null, while a variable set to "" gives an
  // empty string. Both must be passed over.
  const auto read = [](const Env& env) {
    return LanguageFromEnvironment([&](const char* name) -> const char* {
      const auto found = env.find(name);
      return found == env.end() ? nullptr : found->second.c_str();
    });
  };
  // "xx" maps to no language, so the next entry in the list, de_DE, decides before LANG is
  // considered.
  EXPECT_EQ(read({{"LANGUAGE", "xx:de_DE:fr"}, {"LANG", "es_ES.UTF-8"}}), "German");
  EXPECT_EQ(read({{"LANGUAGE", ""}, {"LC_ALL", "it_IT"}, {"LC_MESSAGES", "ja_JP"}, {"LANG", "ko_KR"}}), "Italian");
  EXPECT_EQ(read({{"LC_ALL", ""}, {"LC_MESSAGES", "ja_JP"}, {"LANG", "ko_KR"}}), "Japanese");
  EXPECT_EQ(read({{"LANG", "C"}}), "unknown");
  EXPECT_EQ(read({}), "unknown");
}

}  // namespace
}  // namespace engine
