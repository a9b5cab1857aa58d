#pragma once
// One language table as packaged: a JSON object whose members are key and text, both strings,
// kept in file order. Registered as a resource type so that tables load and cache like every
// other resource, by path without extension ("I18n/FR").

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/data/resources.h"

namespace Orvane::Velmora {

// Key -> text, in the order the texts were added.
using I18nStrings = nlohmann::ordered_map<std::string, std::string>;

struct I18nTable {
  I18nStrings strings;
};

// Reads a table; text that is not a JSON object gives an empty table and one error line, and
// members that are not texts are left out with one warning line naming the first of them, so
// a bad edit costs those texts only. Null, with a line, when the file cannot be read.
std::shared_ptr<const I18nTable> LoadI18nTable(engine::Resources& resources, std::string_view path);

}  // namespace Orvane::Velmora
