#pragma once
// The system language as the English name the translation tables are chosen by ("French",
// "Chinese simplified"), or kUnknownLanguage when the locale names no language we know (the
// C and POSIX locales among them). The translation manager maps these names to its codes.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::string_view kUnknownLanguage = "unknown";

// One POSIX or BCP 47 locale name: "fr_FR.UTF-8", "pt-BR", "zh_TW", "sr_RS@latin".
std::string LanguageFromLocale(std::string_view locale);

// The desktop's preferred language: the first known entry of LANGUAGE (a colon-separated
// list), else the first of LC_ALL, LC_MESSAGES and LANG that is set. `getVariable` reads
// the environment; tests hand in their own.
using EnvironmentReader = std::function<const char*(const char* name)>;
std::string LanguageFromEnvironment(const EnvironmentReader& getVariable);
std::string LanguageFromEnvironment();

}  // namespace engine
