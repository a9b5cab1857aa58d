#include "game/level/map.h"

#include <algorithm>
#include <utility>

#include "game/level/door.h"
#include "game/level/end_manager.h"
#include "game/level/ground.h"
#include "game/level/power_impacted.h"
#include "game/level/wall_end_manager.h"
#include "platform/scene/handle.h"
#include "platform/scene/log.h"

namespace Orvane {

namespace {

// Maps already reported, by the object their copies are made under and their name. Every level
// attempt makes a fresh copy under the same parent (twice per press of play): one report is
// enough. Entries go once the parent does, so a new game scene reports afresh.
bool FirstReport(const engine::SceneObject& map) {
  static std::vector<std::pair<engine::Handle, std::string>> reported;
  const engine::SceneObject* parent = map.Parent();
  if (!parent) return true;
  std::erase_if(reported, [](const auto& entry) { return engine::handles::Resolve(entry.first) == nullptr; });
  const std::pair<engine::Handle, std::string> key{parent->GetHandle(), map.Name()};
  if (std::find(reported.begin(), reported.end(), key) != reported.end()) return false;
  reported.push_back(key);
  return true;
}

std::string PowerList(const std::vector<Power_e>& powers) {
  std::string list;
  for (Power_e power : powers) {
    if (!list.empty()) list += ", ";
    list += PowerName(power);
  }
  return list;
}

}  // namespace

void Map::Awake() {
  OVBehaviour::Awake();
  Collect();
  Check();
  if (!_problems.empty() && FirstReport(Object())) Report();
}

void Map::Collect() {
  const Ground* first = Object().GetComponentInChildren<Ground>();
  ground = first ? &first->Object() : nullptr;
  impacted.clear();
  for (PowerImpacted* obstacle : Object().GetComponentsInChildren<PowerImpacted>()) impacted.emplace_back(obstacle);
  doors.clear();
  for (Door* door : Object().GetComponentsInChildren<Door>()) doors.emplace_back(door);
}

void Map::Check() {
  _problems.clear();
  if (!ground) _problems.push_back("has no Ground, so the track has no width");
  if (!Object().GetComponentInChildren<EndManager>()) _problems.push_back("has no EndManager, so the level has no end");
  for (const engine::Ref<Door>& entry : doors) {
    const Door& door = *entry.Get();
    const std::vector<Power_e> missing = door.MissingLooks();
    if (!missing.empty()) {
      _problems.push_back("has a door \"" + door.Object().Name() + "\" without the material of " + PowerList(missing));
    }
  }
}

void Map::Report() const {
  for (const std::string& problem : _problems) {
    engine::log::Error("[Map] " + Object().Name() + " " + problem + ": it cannot be played", Object().Name());
  }
}

}  // namespace Orvane
