#include "platform/app/engine.h"

#include <system_error>

#include "platform/audio/audio.h"
#include "platform/data/instantiate.h"
#include "platform/motion/animation_components.h"
#include "platform/motion/animator_system.h"
#include "platform/motion/constraints.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"
#include "platform/render/render_simulation.h"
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

  RegisterComponentsAndLoaders();
  if (settings_.audio) audio_ = std::make_unique<AudioDevice>(*settings_.audio);
  ServiceRegistry& services = scene_->Services();
  services.Provide(clock_);
  services.Provide(routines_);
  services.Provide(resources_);
  services.Provide(physics_);
  services.Provide(tweens_);
  services.Provide(http_);
  if (audio_) services.Provide(*audio_);
  if (prefs_) services.Provide(*prefs_);

  FrameStages& stages = driver_.Stages();
  stages.physicsStep = [this] { physics_.Step(); };
  stages.httpPump = [this] { http_.Pump(); };
  stages.motion = [this] {
    const float delta = clock_.DeltaTime();
    tweens_.Advance(delta);
    AdvanceAnimators(*scene_, delta);
    RenderSimulation::Advance(*scene_, delta);
  };
  stages.constraints = [this] {
    EvaluateConstraints(*scene_);
    // Sources follow their nodes once everything that moves them has run.
    if (audio_) audio_->Update();
  };
}

void Engine::RegisterComponentsAndLoaders() {
  // Type registration is process-wide and idempotent; loaders belong to this engine's cache.
  RegisterPhysicsComponents();
  RegisterRenderComponents();
  RegisterAnimationComponents();
  RegisterRenderResources(resources_);
  RegisterAnimationResources(resources_);
  RegisterAudioComponents();
  RegisterAudioResources(resources_);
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
