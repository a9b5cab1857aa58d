/*
 * Builds an engine on a throwaway data folder, loads the game scene, lends engine and autoplayer
 * to the caller's function, then tears everything down.
 */
#include "bench/autoplayed_game.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "game/game_startup.h"
#include "platform/scene/log.h"
#include "services/services_startup.h"

namespace bench {

bool PlayAutoplayed(int levels, const std::function<void(engine::Engine&, Orvane::Autoplayer&)>& play) {
  engine::log::SetConsole(false);
  std::string folder = (std::filesystem::temp_directory_path() / "orvane-autoplay-bench-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `folder` names the created directory from here on.
  if (mkdtemp(folder.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + folder);
  bool loaded = false;
  {
    engine::EngineSettings settings;
    settings.randomSeed = 1;
    settings.contentRoot = ORVANE_SOURCE_CONTENT;
    settings.dataDir = folder;
    settings.logToFile = false;
    settings.launchBrowser = false;
    engine::Engine engine(settings);
    Orvane::Velmora::StartServices(engine.GetScene());
    Orvane::RegisterGame();
    loaded = engine.LoadScene("Scenes/Game");
    if (loaded) {
      Orvane::Autoplayer bot(engine, {.levels = levels, .seed = 1});
      play(engine, bot);
    }
    engine.Quit();
  }
  // The engine's block has closed by now, so the engine is destroyed before its data folder is
  // deleted.
  std::filesystem::remove_all(folder);
  return loaded;
}

}  // namespace bench
