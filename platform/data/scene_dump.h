#pragma once
// A readable JSON picture of a live object tree (names, tags, activity, placement and every
// registered component's described fields), for debugging tools and for tests that compare
// what a template produced.

#include <nlohmann/json.hpp>

#include "platform/scene/scene_object.h"

namespace engine {

nlohmann::ordered_json DumpTree(const SceneObject& root);

}  // namespace engine
