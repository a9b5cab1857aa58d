/*
 * Maps a locale name to an English language name by cutting it down to its language code and
 * looking that up in a fixed table. Chinese leaves this path, because its name also depends on the
 * part after the code. The environment lookup feeds candidates through the same mapping and
 * compares the result with kUnknownLanguage to decide whether to go on to the next LANGUAGE entry.
 * The overload without arguments supplies getenv as the reader.
 */
#include "platform/device/system_language.h"

#include <array>
#include <cctype>
#include <cstdlib>

namespace engine {
namespace {

struct LanguageCode {
  std::string_view code;  // ISO 639-1, or the older codes some systems still report
  std::string_view name;
};

// Codes must be lower case, since lookups compare against a lowered string. Several codes may
// share a name, as "he" and "iw" do, but a repeated code would be shadowed by its first entry.
// Chinese is absent because it is handled before the search.
constexpr std::array kLanguages{
    LanguageCode{"af", "Afrikaans"},  LanguageCode{"ar", "Arabic"},     LanguageCode{"eu", "Basque"},
    LanguageCode{"be", "Belarusian"}, LanguageCode{"bg", "Bulgarian"},  LanguageCode{"ca", "Catalan"},
    LanguageCode{"cs", "Czech"},      LanguageCode{"da", "Danish"},     LanguageCode{"nl", "Dutch"},
    LanguageCode{"en", "English"},    LanguageCode{"et", "Estonian"},   LanguageCode{"fo", "Faroese"},
    LanguageCode{"fi", "Finnish"},    LanguageCode{"fr", "French"},     LanguageCode{"de", "German"},
    LanguageCode{"el", "Greek"},      LanguageCode{"he", "Hebrew"},     LanguageCode{"iw", "Hebrew"},
    LanguageCode{"hi", "Hindi"},      LanguageCode{"hu", "Hungarian"},  LanguageCode{"is", "Icelandic"},
    LanguageCode{"id", "Indonesian"}, LanguageCode{"in", "Indonesian"}, LanguageCode{"it", "Italian"},
    LanguageCode{"ja", "Japanese"},   LanguageCode{"ko", "Korean"},     LanguageCode{"lv", "Latvian"},
    LanguageCode{"lt", "Lithuanian"}, LanguageCode{"no", "Norwegian"},  LanguageCode{"nb", "Norwegian"},
    LanguageCode{"nn", "Norwegian"},  LanguageCode{"pl", "Polish"},     LanguageCode{"pt", "Portuguese"},
    LanguageCode{"ro", "Romanian"},   LanguageCode{"ru", "Russian"},    LanguageCode{"sh", "Serbo-Croatian"},
    LanguageCode{"sr", "Serbo-Croatian"}, LanguageCode{"hr", "Serbo-Croatian"},
    LanguageCode{"bs", "Serbo-Croatian"}, LanguageCode{"sk", "Slovak"}, LanguageCode{"sl", "Slovenian"},
    LanguageCode{"es", "Spanish"},    LanguageCode{"sv", "Swedish"},    LanguageCode{"th", "Thai"},
    LanguageCode{"tr", "Turkish"},    LanguageCode{"uk", "Ukrainian"},  LanguageCode{"vi", "Vietnamese"},
};

std::string Lower(std::string_view text) {
  std::string lower(text);
  // tolower is undefined for most negative values, which a plain char above 127 can be.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Chinese is told apart by script when the locale names one, else by the territory's usage.
std::string ChineseVariant(std::string_view rest) {
  const std::string lower = Lower(rest);
  // Script goes before territory: "Hans-HK" is simplified although HK alone means traditional.
  if (lower.find("hans") != std::string::npos) return "Chinese simplified";
  if (lower.find("hant") != std::string::npos) return "Chinese traditional";
  if (lower.starts_with("cn") || lower.starts_with("sg")) return "Chinese simplified";
  if (lower.starts_with("tw") || lower.starts_with("hk") || lower.starts_with("mo")) {
    return "Chinese traditional";
  }
  return "Chinese";
}

}  // namespace

std::string LanguageFromLocale(std::string_view locale) {
  // The codeset (".UTF-8") and modifier ("@euro") never change the language.
  locale = locale.substr(0, locale.find_first_of(".@"));
  const size_t split = locale.find_first_of("_-");
  // "pt_BR" gives "pt" with "BR" as the rest; a name with no separator is all language.
  const std::string language = Lower(locale.substr(0, split));
  const std::string_view rest = split == std::string_view::npos ? std::string_view{} : locale.substr(split + 1);
  if (language == "zh") return ChineseVariant(rest);
  for (const LanguageCode& entry : kLanguages) {
    if (entry.code == language) return std::string(entry.name);
  }
  return std::string(kUnknownLanguage);
}

std::string LanguageFromEnvironment(const EnvironmentReader& getVariable) {
  if (const char* list = getVariable("LANGUAGE"); list != nullptr) {
    std::string_view entries(list);
    while (!entries.empty()) {
      const size_t colon = entries.find(':');
      std::string language = LanguageFromLocale(entries.substr(0, colon));
      // With "xx:fr_FR:de" the first entry is unknown and the second returns French; empty entries
      // are passed over the same way.
      if (language != kUnknownLanguage) return language;
      entries = colon == std::string_view::npos ? std::string_view{} : entries.substr(colon + 1);
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getVariable(name);
    // An empty variable counts as unset, but the first filled one decides even if unknown:
    // LC_ALL=C hides LANG=fr_FR.
    if (value != nullptr && *value != '\0') return LanguageFromLocale(value);
  }
  return std::string(kUnknownLanguage);
}

std::string LanguageFromEnvironment() {
  return LanguageFromEnvironment([](const char* name) { return std::getenv(name); });
}

}  // namespace engine
