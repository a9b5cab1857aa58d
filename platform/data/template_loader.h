#pragma once
// Reading templates: JSON object trees with ids, references, asset paths and nested templates
// with overrides.
//
//   {"name": "Door", "tag": "Untagged", "active": true,
//    "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//    "components": [{"type": "Door", "id": "door", "_power": 1, "_other": "#doorB"}],
//    "children": [{"template": "Templates/Stone", "name": "Stone", "position": [0, 3, 0],
//                  "components": [{"type": "Stone", "_power": 2}]}]}
//
// In a nested template entry, "components" entries override the fields of the included root's
// first not yet overridden component of that type (or add a component when it has none), and
// "children" are added to the included root. A template is checked whole when it loads: an
// unknown type or field, a value of the wrong type or a dangling "#id" rejects it, with one log
// line naming the file and the JSON path.

#include <memory>
#include <string_view>

#include "platform/data/field_reader.h"
#include "platform/data/resources.h"
#include "platform/data/template.h"

namespace engine {

// The loader Resources uses for Template; logs and returns null when the file is missing or bad.
std::shared_ptr<const Template> LoadTemplate(Resources& resources, std::string_view path);
// Parses template text that did not come from a file of the content root (tests, tools).
std::shared_ptr<const Template> ParseTemplate(Resources& resources, std::string_view path, std::string_view text,
                                              LoadErrors& errors);

}  // namespace engine
