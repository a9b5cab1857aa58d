#pragma once
// A test world with the game's types registered and the key-value gateway bound to the world's
// fresh store, and a content root of map templates written by the test.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "game/core/game_core_components.h"
#include "game/core/ov_behaviour.h"
#include "game/game_startup.h"
#include "game/level/game_level_components.h"
#include "game/menus/game_menus_components.h"
#include "game/player/game_player_components.h"
#include "game/player/cam.h"
#include "game/player/player.h"
#include "platform/data/instantiate.h"
#include "platform/data/template_loader.h"
#include "services/core/a_data_manager.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"

namespace Orvane {

namespace testing {

template <class T>
T& Live(T* target) {
  if (!target) std::abort();
  return *target;
}

// The folders of the game up to one of them, for a test of that folder built against the
// folders below it alone (the flow, which registers "Game", is not among them).
inline void RegisterPlayerAndBelow() {
  RegisterGameCoreComponents();
  RegisterGamePlayerComponents();
}
inline void RegisterLevelAndBelow() {
  RegisterPlayerAndBelow();
  RegisterGameLevelComponents();
}
inline void RegisterMenusAndBelow() {
  RegisterLevelAndBelow();
  RegisterGameMenusComponents();
}

// Map templates under Maps/, as the test writes them.
class MapContent {
 public:
  void AddMaps(int count) {
    for (int i = 0; i < count; ++i) AddMap(i);
  }
  // A map template named after its number, with its Map at the root.
  void AddMap(int number) {
    Write("Map" + std::to_string(number), R"({"name": "Map)" + std::to_string(number) +
                                              R"(", "components": [{"type": "Map"}]})");
  }
  void Write(std::string_view name, std::string_view text) {
    std::filesystem::create_directories(dir_ / "Maps");
    std::ofstream(dir_ / "Maps" / (std::string(name) + ".json")) << text;
  }
  std::filesystem::path File(std::string_view name) const { return dir_ / "Maps" / (std::string(name) + ".json"); }
  const std::filesystem::path& Path() const { return dir_.Path(); }

 private:
  engine::testing::TempDir dir_;
};

class GameCoreWorld : public engine::testing::TestWorld {
 public:
  // Every folder of the game registered, and its flow in place.
  explicit GameCoreWorld(std::filesystem::path contentRoot = {}) : GameCoreWorld(std::move(contentRoot), RegisterGame) {}
  // Only what `registerFolders` registers: a test of one folder built against the folders below it.
  GameCoreWorld(std::filesystem::path contentRoot, void (*registerFolders)()) : TestWorld(std::move(contentRoot)) {
    registerFolders();
    ADataManager::UseStore(GetEngine().Prefs());
  }
  ~GameCoreWorld() { ADataManager::UseStore(nullptr); }

  // Copies a template given as text into the scene.
  engine::SceneObject& Spawn(std::string_view text) {
    engine::LoadErrors errors;
    const auto source = engine::ParseTemplate(GetResources(), "Test", text, errors);
    if (!source) throw std::runtime_error(errors.Lines().empty() ? "template" : errors.Lines().front());
    return engine::Instantiate(GetScene(), *source);
  }
};

}  // namespace testing
}  // namespace Orvane
