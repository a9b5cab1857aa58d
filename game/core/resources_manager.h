#pragma once
// Which map belongs to the saved level number, and the cache of map templates. Maps are the
// templates Maps/Map0, Maps/Map1 ... counted when the component is created: levels 1 to the
// count play them in order; every later level plays a random one past the first
// ignoreFirstMapRandom, drawn once and kept (retries, returns home) until mapLast is cleared
// by a win or a skip. A map that cannot be built is stood in for by the next one that can,
// counting on past the last map to Map0, so one damaged file does not stop the game.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/ov_behaviour.h"
#include "platform/data/resources.h"
#include "platform/data/template.h"
#include "platform/scene/log.h"

namespace Orvane {

class ResourcesManager : public OVBehaviour {
 public:
  static constexpr int kExecutionOrder = -1;
  static constexpr std::string_view PATH_MAP = "Maps/";

  // Leading maps the random choice skips (tutorial levels); below the number of maps.
  int ignoreFirstMapRandom = 0;

  // The template for the current level, or null (with a log line naming the missing maps) when
  // no map can be built. Its root holds a Map.
  std::shared_ptr<const engine::Template> GetMap();

  const std::shared_ptr<const engine::Template>& mapLast() const { return _mapLast; }
  void SetMapLast(std::shared_ptr<const engine::Template> map) { _mapLast = std::move(map); }

  int numberMaps() const { return _numberMaps; }

  // The length of the gap-free run path + "Map0", "Map1" ... among the templates there.
  static int GetCount(engine::Resources& resources, std::string_view path);

  void Describe(auto& fields) { fields.Field("ignoreFirstMapRandom", ignoreFirstMapRandom); }

 protected:
  void Awake() override;

 private:
  // Why a map cannot be built. The template loader has already logged the error of a file it
  // could not read, so the line saying what replaces it is only a warning then.
  struct MapFailure {
    std::string reason;
    engine::LogLevel level = engine::LogLevel::Error;
  };

  // Map `num` or, when it cannot be built, the next one that can; each map that fails is
  // reported once, with the map played in its place.
  std::shared_ptr<const engine::Template> FirstLoadableFrom(int num);
  // Map `num` modulo the number of maps, read once; null with the reason when it cannot be built.
  std::shared_ptr<const engine::Template> _getMap(int num, std::optional<MapFailure>& failure);
  int Slot(int num) const;
  std::shared_ptr<const engine::Template> LoadMap(int num, std::optional<MapFailure>& failure);
  void ReportGap() const;
  int RandomFloor() const;

  int _numberMaps = 0;
  std::shared_ptr<const engine::Template> _mapLast;
  std::vector<std::shared_ptr<const engine::Template>> _maps;
  // Maps that failed to load once. Packaged content does not change while the game runs, so a
  // failed map is neither read nor reported again: a player (or the autoplayer) pressing Play
  // over it would otherwise re-read the file and log on every press.
  std::vector<bool> _unloadable;
};

}  // namespace Orvane
