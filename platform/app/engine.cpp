#include "platform/app/engine.h"

#include <system_error>

#include "platform/data/instantiate.h"
#include "platform/scene/log.h"

namespace engine {

Engine::Engine(const EngineSettings& settings)
    : settings_(settings),
      resources_(ContentFiles(settings.contentRoot)),
      scene_(std::make_unique<Scene>()),
      driver_(*scene_, clock_, routines_) {
  std::error_code error;
  std::filesystem::create_directories(settings_.dataDir, error);
  if (error) log::Error("data folder " + settings_.dataDir.string() + " cannot be created: " + error.message());
  if (settings_.logToFile) log::OpenFile((settings_.dataDir / kLogFileName).string());
  prefs_ = PrefsStore::Open((settings_.dataDir / kPrefsFileName).string());
  if (!prefs_) log::Error("no preference store: progress will not be saved this run");

  ServiceRegistry& services = scene_->Services();
  services.Provide(clock_);
  services.Provide(routines_);
  services.Provide(resources_);
  if (prefs_) services.Provide(*prefs_);
}

Engine::~Engine() {
  Quit();
  if (settings_.logToFile) log::CloseFile();
}

bool Engine::LoadScene(std::string_view path) {
  const auto scene = resources_.Load<Template>(path);
  // The loader has said why, in one line naming the file.
  if (!scene) return false;
  scene_->UnloadScene();
  Instantiate(*scene_, *scene);
  return true;
}

void Engine::Quit() {
  scene_->Quit();
  quitRequested_ = true;
}

}  // namespace engine
