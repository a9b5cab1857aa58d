#pragma once
// The menus' texts in the current language: the translation of `key`, or the key itself when
// the services' translations are not there (a bare test scene).

#include <string>

namespace engine {
class SceneObject;
}

namespace Orvane {

// `object` names the asker in the log line of a missing key.
std::string Translate(const std::string& key, const engine::SceneObject& object);

}  // namespace Orvane
