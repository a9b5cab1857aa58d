#pragma once
// The engine runtime of one game: the scene with the systems it runs with, the resources, the
// preference store and the frame driver. Hosts (headless, windowed) own one and feed it frames.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <optional>

#include "platform/app/frame_driver.h"
#include "platform/app/host_input.h"
#include "platform/audio/audio_device.h"
#include "platform/device/device_info.h"
#include "platform/device/haptics.h"
#include "platform/device/quit_request.h"
#include "platform/device/url_opener.h"
#include "platform/http/http_client.h"
#include "platform/input/desktop_keyboard.h"
#include "platform/input/input_system.h"
#include "platform/sdk/local_sdks.h"
#include "platform/sdk/ui_ad_presenter.h"
#include "platform/ui/ui_system.h"
#include "platform/data/resources.h"
#include "platform/motion/tween_system.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/prefs/saved_data_writer.h"
#include "platform/scene/random_streams.h"
#include "platform/scene/scene.h"
#include "platform/time/clock.h"
#include "platform/time/real_time_source.h"
#include "platform/time/routine_scheduler.h"
#include "platform/time/utc_clock.h"

namespace engine {

// Which RealTimeSource the engine measures real time with.
enum class RealTimeKind {
  Frames,  // FrameTime: runs that must repeat (headless, autoplay, counts of frames, tests)
  Wall,    // WallClock: a player's real-time loop
};

struct EngineSettings {
  std::filesystem::path contentRoot;
  // Where the preference store and the log file live.
  std::filesystem::path dataDir;
  bool logToFile = true;
  // The first line of the log file, before anything the engine says while starting.
  std::string logHeader;
  // A tester's build: the device facts report it, and with them the services' test-build checks.
  bool developerBuild = false;
  // Without settings there is no sound device: tests that need one open their own, since one
  // process holds one device at a time.
  std::optional<AudioDeviceSettings> audio;
  // Screen size in pixels until the host reports the real one; headless runs keep it.
  glm::vec2 screenSize{1248.0f, 2688.0f};
  // Off in tests: URLs are recorded, no browser starts.
  bool launchBrowser = true;
  LocalSdkSettings sdks;
  RealTimeKind realTime = RealTimeKind::Frames;
  // Null: the machine's. A replay gives the readings its recording made.
  std::shared_ptr<UtcClock> utc;
  // The run's seed: every stream of random numbers in this engine is made from it.
  uint64_t randomSeed = random::kDefaultSeed;
};

class Engine {
 public:
  static constexpr const char* kPrefsFileName = "prefs.sqlite";
  static constexpr const char* kLogFileName = "orvane-runner.log";

  explicit Engine(const EngineSettings& settings);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Scene& GetScene() { return *scene_; }
  Clock& GetClock() { return clock_; }
  // Every measure of real time goes through it; the clock's unscaled time is fed from it.
  RealTimeSource& RealTime() { return *realTime_; }
  UtcClock& Utc() { return *utc_; }
  RoutineScheduler& Routines() { return routines_; }
  PhysicsWorld& Physics() { return physics_; }
  TweenSystem& Tweens() { return tweens_; }
  HttpClient& Http() { return http_; }
  InputSystem& Input() { return input_; }
  UiSystem& Ui() { return *ui_; }
  DesktopKeyboard& Keyboard() { return keyboard_; }
  DeviceInfo& Device() { return device_; }
  UrlOpener& Urls() { return urls_; }
  LocalSdks& Sdks() { return sdks_; }
  RandomStreams& Random() { return random_; }
  UiAdPresenter& AdScreens() { return *adPresenter_; }
  // The host's vibration output (gamepad rumble in the window); none until it sets one.
  void SetHaptics(Haptics& haptics);
  // The host tells the UI and the device facts the drawable size, in pixels.
  void SetScreenSize(glm::vec2 pixels);
  // Null when the settings asked for no sound.
  AudioDevice* Audio() { return audio_.get(); }
  Resources& GetResources() { return resources_; }
  // Null when no store could be opened in the data folder; the game then runs without saving.
  PrefsStore* Prefs() { return prefs_.get(); }
  // Commits the data folder's files off the frame thread: the preference store's and the
  // session outbox's. Its reports arrive with the platform events.
  SavedDataWriter& SavedData() { return savedData_; }
  FrameDriver& Driver() { return driver_; }
  // Hears every host input before it is applied (ApplyHostInput); empty: nobody.
  void SetHostInputTap(std::function<void(const HostInput&)> tap) { hostInputTap_ = std::move(tap); }
  const std::function<void(const HostInput&)>& HostInputTap() const { return hostInputTap_; }
  const EngineSettings& Settings() const { return settings_; }

  // Destroys every root not kept across scenes and copies the scene template at `path`;
  // false when it cannot be loaded (the loader logs why).
  bool LoadScene(std::string_view path);

  // Runs one frame meant to last `step` seconds: exactly that on frame time; on the wall clock,
  // the real time since the previous frame started.
  void RunFrame(double step) { driver_.RunFrame(realTime_->StartFrame(step)); }
  // Asks the host to stop after the current frame.
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }
  // Runs the quit hooks and destroys everything; the engine is spent afterwards.
  void Quit();

 private:
  void RegisterComponentsAndLoaders();
  // Everything a component may look up through its scene.
  void ProvideServices();
  // The systems' places in the frame.
  void WireStages();

  EngineSettings settings_;
  // Ahead of everything that reads them.
  std::unique_ptr<RealTimeSource> realTime_;
  std::shared_ptr<UtcClock> utc_;
  RandomStreams random_;
  Resources resources_;
  // Ahead of the stores and the scene, whose commits it still does after they are gone.
  SavedDataWriter savedData_;
  std::unique_ptr<PrefsStore> prefs_;
  Clock clock_;
  RoutineScheduler routines_{clock_};
  PhysicsWorld physics_;
  TweenSystem tweens_;
  HttpClient http_;
  std::unique_ptr<AudioDevice> audio_;
  InputSystem input_;
  DesktopKeyboard keyboard_;
  DeviceInfo device_;
  UrlOpener urls_;
  NullHaptics noHaptics_;
  QuitRequest quitRequest_;
  // Made once the scene exists, and declared ahead of it so that it outlives it; ahead of the
  // SDKs too, since the ad network takes an ad still on screen down through it when it goes.
  std::unique_ptr<UiAdPresenter> adPresenter_;
  LocalSdks sdks_;
  // Made once the scene exists; declared here so that it outlives it.
  std::unique_ptr<UiSystem> ui_;
  // Declared after the systems so that it is torn down before them: OnDestroy may still use them.
  std::unique_ptr<Scene> scene_;
  FrameDriver driver_;
  std::function<void(const HostInput&)> hostInputTap_;
  bool quitRequested_ = false;
};

}  // namespace engine
