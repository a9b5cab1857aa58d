/*
 * Chooses the map template for the saved level and keeps the choice. Awake counts the maps and
 * sizes two tables by that count, one of loaded templates and one of failed slots, so it must run
 * before GetMap. GetMap turns the level into a map number, directly or by a draw, and
 * FirstLoadableFrom walks on from there until a map loads. _getMap answers from the tables and
 * lets LoadMap read a slot only once. Failure reasons travel back up to the walk, which logs them
 * once the outcome is known.
 */
#include "game/core/resources_manager.h"

#include <algorithm>
#include <charconv>

#include "game/core/data_manager.h"
#include "game/core/game_draws.h"
#include "platform/data/component_types.h"
#include "platform/data/instantiate.h"
#include "platform/scene/log.h"
#include "platform/scene/scene_object.h"
#include "services/core/a_resources_manager.h"

namespace Orvane {
namespace {

constexpr std::string_view kMapName = "Map";

std::string MapPath(std::string_view path, int num) { return std::string(path) + std::string(kMapName) + std::to_string(num); }

// Resource folders are named without the trailing slash.
std::string_view Folder(std::string_view path) { return path.ends_with('/') ? path.substr(0, path.size() - 1) : path; }

std::vector<std::string> Listing(engine::Resources& resources, std::string_view path) {
  return resources.List<engine::Template>(Folder(path));
}

// The number in path + "Map<number>", or -1 for any other name.
int MapNumber(std::string_view resourcePath, std::string_view path) {
  // "Maps/Map12" gives 12. "Maps/Map1b" gives -1, because the parse stops at the b and the whole
  // remainder has to be a number.
  const std::string prefix = std::string(path) + std::string(kMapName);
  if (!resourcePath.starts_with(prefix) || resourcePath.size() == prefix.size()) return -1;
  const std::string_view digits = resourcePath.substr(prefix.size());
  int number = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return error == std::errc{} && end == digits.data() + digits.size() ? number : -1;
}

void LogNoMap(std::string_view path) {
  engine::log::Error("[ResourcesManager] " + MapPath(path, 0) + " is missing: no level can be built");
}

}  // namespace

int ResourcesManager::GetCount(engine::Resources& resources, std::string_view path) {
  const std::vector<std::string> listing = Listing(resources, path);
  // Stops at the first gap: with Map0, Map1 and Map3 the count is 2, and Map3 is left out.
  int count = 0;
  while (std::find(listing.begin(), listing.end(), MapPath(path, count)) != listing.end()) ++count;
  return count;
}

void ResourcesManager::Awake() {
  OVBehaviour::Awake();
  SetResourcesManager(this);
  _numberMaps = GetCount(engine::ResourcesOf(GetScene()), PATH_MAP);
  _maps.assign(static_cast<size_t>(_numberMaps), nullptr);
  _unloadable.assign(static_cast<size_t>(_numberMaps), false);
  ReportGap();
  // Skipped without maps, as RandomFloor needs at least one. An out-of-range setting is only
  // reported here; RandomFloor clamps it at each use.
  if (_numberMaps > 0 && (ignoreFirstMapRandom < 0 || ignoreFirstMapRandom >= _numberMaps)) {
    engine::log::Warning("[ResourcesManager] ignoreFirstMapRandom (" + std::to_string(ignoreFirstMapRandom) +
                             ") is not a map number below " + std::to_string(_numberMaps) + "; the random choice uses " +
                             MapPath(PATH_MAP, RandomFloor()) + " onwards",
                         Object().Name());
  }
}

void ResourcesManager::ReportGap() const {
  if (_numberMaps == 0) return LogNoMap(PATH_MAP);
  int highest = -1;
  for (const std::string& resourcePath : Listing(engine::ResourcesOf(GetScene()), PATH_MAP)) {
    highest = std::max(highest, MapNumber(resourcePath, PATH_MAP));
  }
  // The count is also the number of the first missing map. With Map0, Map1 and Map3 the count is 2
  // and the highest 3, so Map2 is reported; without a gap the highest is one below the count.
  if (highest > _numberMaps) {
    engine::log::Error("[ResourcesManager] " + MapPath(PATH_MAP, _numberMaps) + " is missing: the maps after it, up to " +
                       MapPath(PATH_MAP, highest) + ", are never played");
  }
}

// Call only with at least one map: with none, the upper bound of -1 would lie below the lower
// bound, which std::clamp does not allow.
int ResourcesManager::RandomFloor() const { return std::clamp(ignoreFirstMapRandom, 0, _numberMaps - 1); }

std::shared_ptr<const engine::Template> ResourcesManager::GetMap() {
  // A kept map wins over the level number, so a new level gets its own map only after
  // SetMapLast(nullptr).
  if (_mapLast) return _mapLast;
  if (_numberMaps == 0) {
    LogNoMap(PATH_MAP);
    return nullptr;
  }
  const DataManager* data = DATAMANAGER.Get();
  if (!data) {
    engine::log::Error("[ResourcesManager] there is no DataManager to give the level number", Object().Name());
    return nullptr;
  }
  // Levels count from 1 and maps from 0. With 5 maps, level 5 plays Map4, while level 6 gives 5
  // and goes to the draw. The draw comes from the play stream, since it decides what is played.
  int num = data->GetLevel() - 1;
  if (num >= _numberMaps) num = PlayDraws(GetScene()).Range(RandomFloor(), _numberMaps);
  // A null result is not kept as a choice, so the next call starts over, with a new draw for a
  // level past the count.
  _mapLast = FirstLoadableFrom(num);
  return _mapLast;
}

std::shared_ptr<const engine::Template> ResourcesManager::FirstLoadableFrom(int num) {
  // The walk stops after one round, so content where nothing loads costs one read per map.
  std::vector<MapFailure> failures;
  // With 5 maps and Map4 failing, a walk from 4 next asks for 5, which Slot turns into 0, and Map0
  // stands in.
  for (int step = 0; step < _numberMaps; ++step) {
    std::optional<MapFailure> failure;
    auto map = _getMap(num + step, failure);
    if (failure) failures.push_back(std::move(*failure));
    // Null without a reason means the slot failed on an earlier walk and was reported then, so it
    // is passed over in silence.
    if (!map) continue;
    for (const MapFailure& failed : failures) {
      engine::log::Write(failed.level, "[ResourcesManager] " + failed.reason + ": " + MapPath(PATH_MAP, Slot(num + step)) +
                                           " is played in its place");
    }
    return map;
  }
  // One line for the lot: a content folder where no map loads would otherwise log one per map.
  if (!failures.empty()) {
    // Reached only if a map failed for the first time on this walk; when every slot was already
    // marked, the result is null without a line.
    std::string reasons;
    for (const MapFailure& failed : failures) reasons += (reasons.empty() ? "" : "; ") + failed.reason;
    engine::log::Error("[ResourcesManager] " + reasons + ": no map can be loaded, so no level can be built");
  }
  return nullptr;
}

std::shared_ptr<const engine::Template> ResourcesManager::_getMap(int num, std::optional<MapFailure>& failure) {
  // Folds any number into the tables' range: with 5 maps, 5 becomes 0 and -1, from a stored level
  // of 0, becomes 4.
  const auto slot = static_cast<size_t>(Slot(num));
  if (!_maps[slot] && !_unloadable[slot]) {
    // The reason is filled in only on this first read. Later calls find either the template or the
    // mark and leave it empty.
    _maps[slot] = LoadMap(static_cast<int>(slot), failure);
    _unloadable[slot] = !_maps[slot];
  }
  return _maps[slot];
}

// Never negative, even for a stored level below 1.
int ResourcesManager::Slot(int num) const { return ((num % _numberMaps) + _numberMaps) % _numberMaps; }

std::shared_ptr<const engine::Template> ResourcesManager::LoadMap(int num, std::optional<MapFailure>& failure) {
  const std::string path = MapPath(PATH_MAP, num);
  auto map = AResourcesManager::Load<engine::Template>(engine::ResourcesOf(GetScene()), path);
  if (!map) {
    failure = MapFailure{path + " cannot be loaded", engine::LogLevel::Warning};
    return nullptr;
  }
  const engine::ComponentType* mapType = engine::ComponentTypes::Find("Map");
  const auto& components = map->Root().components;
  // Only the root's own components count; a Map on a child object does not make the template
  // playable.
  if (std::none_of(components.begin(), components.end(), [&](const auto& c) { return c.type == mapType; })) {
    failure = MapFailure{path + " has no Map at its root"};
    return nullptr;
  }
  return map;
}

}  // namespace Orvane
