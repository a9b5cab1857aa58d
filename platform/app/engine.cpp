/*
 * Builds the engine's systems from the settings, publishes them as services of the scene and hooks
 * them into the frame driver's stages. Construction follows dependencies: the data folder comes
 * before the log and preference store inside it, and the systems that need the scene come before
 * the services and stages that use them. Each frame the driver calls the stage lambdas, which read
 * the clock it has already advanced. Shutdown goes the other way: the scene quits first, then
 * pending saves are drained, then the log closes.
 */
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
#include "platform/ui/ui_components.h"

namespace engine {

namespace {

// Reports every launch as successful without starting a program.
ProgramLauncher RecordOnly() {
  return [](const std::vector<std::string>&) { return true; };
}

std::vector<std::string> DebuggerLines(const LocalAdNetworkSettings& ads) {
  // The fill rate is a fraction and the cast drops decimals: 0.755 becomes 75.5 and is shown as
  // 75%.
  std::vector<std::string> lines{"Local ad network", "Country: " + ads.countryCode,
                                 "Fill rate: " + std::to_string(static_cast<int>(ads.fillRate * 100)) + "%"};
  for (const std::string& name : ads.networkNames) lines.push_back("Network: " + name);
  return lines;
}

BuildFacts BuildFactsFor(const EngineSettings& settings) {
  BuildFacts facts = BuildFacts::Current();
  facts.developerBuild = settings.developerBuild;
  return facts;
}

std::unique_ptr<RealTimeSource> RealTimeFor(RealTimeKind kind) {
  if (kind == RealTimeKind::Wall) return std::make_unique<WallClock>();
  return std::make_unique<FrameTime>();
}

LocalSdkSettings WithDataDir(LocalSdkSettings sdks, const std::filesystem::path& dataDir) {
  // A folder set explicitly for the SDKs wins. The settings arrive by value, so the caller's copy
  // keeps its empty path.
  if (sdks.dataDir.empty()) sdks.dataDir = dataDir;
  return sdks;
}

}  // namespace

// Members initialise in the order the header declares them, whatever the order here. sdks_
// dereferences utc_ and driver_ dereferences scene_, so those two must stay declared ahead of
// their users.
Engine::Engine(const EngineSettings& settings)
    : settings_(settings),
      realTime_(RealTimeFor(settings.realTime)),
      utc_(settings.utc ? settings.utc : std::make_shared<SystemUtcClock>()),
      random_(settings.randomSeed),
      resources_(ContentFiles(settings.contentRoot)),
      tweens_(random::Stream(settings.randomSeed, "shakes")),
      device_(settings.dataDir, BuildFactsFor(settings)),
      urls_({}, settings.launchBrowser ? SpawnLauncher() : RecordOnly()),
      sdks_(WithDataDir(settings.sdks, settings.dataDir), *utc_, settings.randomSeed),
      scene_(std::make_unique<Scene>()),
      driver_(*scene_, clock_, routines_) {
  std::error_code error;
  // The error_code overload does not throw, and a folder that already exists is no error. A
  // failure is only logged, and start-up goes on.
  std::filesystem::create_directories(settings_.dataDir, error);
  if (error) log::Error("data folder " + settings_.dataDir.string() + " cannot be created: " + error.message());
  if (settings_.logToFile) log::OpenFile((settings_.dataDir / kLogFileName).string());
  if (!settings_.logHeader.empty()) log::Info(settings_.logHeader);
  prefs_ = PrefsStore::Open((settings_.dataDir / kPrefsFileName).string(), PrefsAccess::ReadWrite, &savedData_);
  if (!prefs_) {
    // Progress still advances within the session; only keeping it is lost.
    log::Error("no preference store: progress is kept in memory and will not be saved this run");
    prefs_ = PrefsStore::InMemory();
  }
  // An installation's first launch finds its store empty: the services count launches in it,
  // so the attribution stand-in and the services' own first-launch flag agree.
  sdks_.attribution.SetFirstLaunchSinceInstall(prefs_->Entries().empty());

  RegisterComponentsAndLoaders();
  if (settings_.audio) audio_ = std::make_unique<AudioDevice>(*settings_.audio, *realTime_);
  // ui_ must exist before SetScreenSize and ProvideServices below, since both dereference it.
  ui_ = std::make_unique<UiSystem>(*scene_);
  input_.AddReceiver(*ui_);
  adPresenter_ = std::make_unique<UiAdPresenter>(*scene_, DebuggerLines(settings_.sdks.ads));
  sdks_.adNetwork.SetPresenter(*adPresenter_);
  // The handler only raises the flag, so a quit asked for in mid-frame lets that frame finish.
  quitRequest_.SetHandler([this] { RequestQuit(); });
  SetScreenSize(settings_.screenSize);
  ProvideServices();
  WireStages();
}

// An explicit type argument registers an object under its interface, so components look up
// UtcClock or Haptics without knowing which implementation is behind it.
void Engine::ProvideServices() {
  ServiceRegistry& services = scene_->Services();
  services.Provide(random_);
  services.Provide(clock_);
  services.Provide<RealTimeSource>(*realTime_);
  services.Provide<UtcClock>(*utc_);
  services.Provide(routines_);
  services.Provide(resources_);
  services.Provide(savedData_);
  services.Provide(physics_);
  services.Provide(tweens_);
  services.Provide(http_);
  // Without audio settings no device is registered, and a component looking one up has to cope
  // with finding none.
  if (audio_) services.Provide(*audio_);
  services.Provide(input_);
  services.Provide(*ui_);
  services.Provide<TextKeyboard>(keyboard_);
  services.Provide(device_);
  services.Provide(urls_);
  services.Provide<Haptics>(noHaptics_);
  services.Provide(quitRequest_);
  services.Provide(sdks_);
  services.Provide<AdMediation>(sdks_.adNetwork);
  services.Provide<AdScreenLanguage>(*adPresenter_);
  services.Provide<ConsentService>(sdks_.adNetwork);
  services.Provide<HeaderBidding>(sdks_.bidder);
  services.Provide<AppAnalytics>(sdks_.appAnalytics);
  services.Provide<Attribution>(sdks_.attribution);
  services.Provide<SocialNetwork>(sdks_.social);
  if (prefs_) services.Provide(*prefs_);
}

// The lambdas capture this and live in driver_, a member, so they cannot outlast the engine; they
// also rely on it never being copied.
void Engine::WireStages() {
  FrameStages& stages = driver_.Stages();
  // Input first; outside answers (device facts, the SDKs) arrive with the platform events.
  stages.platformEvents = [this] {
    savedData_.DeliverFinished();
    input_.Drain();
    device_.Update();
    // The SDKs run on unscaled time, so slowing the game's clock does not slow them.
    sdks_.Update(clock_.UnscaledDeltaTime());
  };
  stages.physicsStep = [this] { physics_.Step(); };
  stages.httpPump = [this] { http_.Pump(); };
  stages.motion = [this] {
    // Read once, so that tweens, animators and render simulation all advance by the same scaled
    // step.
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
  // Only a device with Silent output drops the samples. With no audio settings at all this is
  // false and clips keep them.
  const bool silent = settings_.audio && settings_.audio->output == AudioOutput::Silent;
  RegisterAudioResources(resources_, silent ? ClipSamples::Dropped : ClipSamples::Kept);
  RegisterUiComponents();
}

// Members are destroyed after this body, so the scene's quit hooks still find every system alive.
Engine::~Engine() {
  Quit();
  // What the last frames and the quit hooks saved, and their reports, before the log closes.
  savedData_.Drain();
  if (settings_.logToFile) log::CloseFile();
}

// Takes over from the noHaptics_ registered at construction. The caller keeps ownership, so the
// object must outlive its use through the scene.
void Engine::SetHaptics(Haptics& haptics) { scene_->Services().Provide<Haptics>(haptics); }

void Engine::SetScreenSize(glm::vec2 pixels) {
  ui_->SetScreenSize(pixels);
  // The device facts hold whole pixels, so a fraction is cut off: 1248.5 is reported as 1248.
  device_.SetScreenSize(glm::ivec2(pixels));
}

bool Engine::LoadScene(std::string_view path) {
  // Loading comes before unloading, so a failed load leaves the current scene running untouched.
  const auto scene = resources_.Load<Template>(path);
  // The loader has said why, in one line naming the file.
  if (!scene) return false;
  scene_->UnloadScene();
  Instantiate(*scene_, *scene);
  return true;
}

void Engine::Quit() {
  scene_->Quit();
  // Set here as well, so a host that loops on QuitRequested stops after a direct Quit.
  quitRequested_ = true;
}

}  // namespace engine
