#include "apps/runner.h"

#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "apps/dump_prefs.h"
#include "apps/recording/content_hash.h"
#include "apps/recording/player.h"
#include "apps/recording/recorder.h"
#include "apps/recording/saved_data.h"
#include "apps/run_folders.h"
#include "apps/state_digest.h"
#include "platform/app/engine.h"
#include "platform/app/frame_stats.h"
#include "platform/app/headless_host.h"
#include "platform/app/off_thread.h"
#include "platform/app/quit_signal.h"
#include "platform/data/content.h"
#include "platform/scene/log.h"
#include "platform/window/ui_drawer.h"
#include "platform/window/window_host.h"
#include "game/autoplay/autoplayer.h"
#include "game/game_startup.h"
#include "services/monetisation/request_manager.h"
#include "services/services_startup.h"

namespace Orvane {
namespace {

namespace fs = std::filesystem;

// Frames of the autoplayer: always the same step, so that one seed plays one game.
constexpr double kAutoplayFrameSeconds = 1.0 / 60.0;

std::unique_ptr<Orvane::Autoplayer> StartAutoplay(engine::Engine& engine, const RunnerOptions& options, uint64_t seed) {
  auto bot = std::make_unique<Orvane::Autoplayer>(
      engine, Orvane::AutoplayOptions{.levels = options.levels, .seed = seed, .attemptSeconds = 120.0});
  bot->onAttempt = [](const Orvane::AutoplayAttempt& attempt) {
    std::printf("%s\n", Orvane::Autoplayer::Line(attempt).c_str());
    std::fflush(stdout);
  };
  std::printf("autoplay seed %llu levels %d\n", static_cast<unsigned long long>(seed), options.levels);
  std::fflush(stdout);
  return bot;
}

bool KeepPlaying(const engine::Engine& engine, const Orvane::Autoplayer& bot, uint64_t frame, const RunnerOptions& options) {
  return !bot.Done() && !engine.QuitRequested() && !engine::QuitSignalled() && (!options.frames || frame < *options.frames);
}

// The summary, and whether the run did its job: one that gave up fails, after saying why.
bool EndAutoplay(const Orvane::Autoplayer& bot) {
  std::printf("%s\n", bot.Summary().c_str());
  std::fflush(stdout);
  return !bot.GaveUp();
}

// The settings of both text drawers, with their atlases already baking.
struct TextDrawing {
  engine::UiDrawerSettings ui;
  engine::SceneRendererSettings world;
};

// The atlases need neither the window nor GL, and opening the window is most of a start's wait:
// baked on threads of their own from here, they are ready by the first frame instead of after
// the window.
TextDrawing StartTextBakes(const fs::path& content) {
  const engine::ContentFiles files(content);
  TextDrawing drawing;
  // Both drawers show the same texts: one scan of them serves both atlases.
  const engine::GlyphScan characters = engine::StartGlyphScan(files, drawing.ui.glyphs);
  drawing.ui.bake = engine::UiTextBake::Start(files, drawing.ui.glyphs, characters);
  drawing.world.bake = engine::WorldTextBake::Start(files, drawing.world.glyphs, characters);
  return drawing;
}

bool DisplayToOpenOn() {
  if (engine::DisplayAvailable()) return true;
  engine::log::Info("no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY leads to one)");
  return false;
}

std::unique_ptr<engine::WindowHost> OpenWindow(const RunnerOptions& options, engine::FrameStats* stats,
                                               const engine::SceneRendererSettings& renderer) {
  return engine::WindowHost::Open({.width = options.windowWidth,
                                   .height = options.windowHeight,
                                   .fullscreen = options.fullscreen,
                                   .api = options.gles ? engine::GlApi::Es30 : engine::GlApi::Desktop33,
                                   .frames = options.frames,
                                   .screenshotPath = options.screenshot,
                                   .renderer = renderer,
                                   .framesPerSecond = options.fps,
                                   .stats = stats});
}

// Without a window a run still makes sense when it ends by itself and wants no picture;
// anything else would be an invisible game that never stops.
bool CanRunWithoutWindow(const RunnerOptions& options) {
  if (!options.screenshot.empty()) {
    engine::log::Error("no window, so no screenshot: run where there is a display, or under xvfb-run");
    return false;
  }
  if (!options.frames && !options.autoplay) {
    engine::log::Error("no window to play in: run where there is a display, or add --headless with "
                       "--frames N or --autoplay");
    return false;
  }
  engine::log::Info("running headless instead");
  return true;
}

// The first line of a run's log: what a bug report needs to play the same run again.
std::string RunHeader(const RunnerOptions& options, std::optional<uint64_t> seed, const fs::path& dataDir,
                      const fs::path& content, bool windowed) {
  const std::string display = windowed ? "window " + std::to_string(options.windowWidth) + "x" +
                                           std::to_string(options.windowHeight) +
                                           (options.fullscreen ? " fullscreen" : "") +
                                           (options.gles ? " OpenGL ES" : "")
                                     : std::string("headless");
  return "orvane-runner " ORVANE_RUNNER_VERSION " started: seed " +
         (seed ? std::to_string(*seed) : std::string("none")) + ", data " + dataDir.string() + ", content " +
         content.string() + ", " + display + ", scene " + options.scene +
         (options.autoplay ? ", autoplay " + std::to_string(options.levels) + " levels" : "") +
         (options.developerBuild ? ", developer build" : "");
}

// The engine with the services started and the first scene loaded; false when the scene does
// not load (its loader has said why).
bool StartGame(std::optional<engine::Engine>& engine, const engine::EngineSettings& settings,
               const RunnerOptions& options, const std::function<void(engine::Engine&)>& wire) {
  engine.emplace(settings);
  // Before the services, which may send a request as they start.
  wire(*engine);
  if (!options.servicesUrl.empty()) Orvane::Velmora::RequestManager::OverrideServerAddress(options.servicesUrl);
  // The services root lives across scenes, so it comes before the first one.
  Orvane::Velmora::StartServices(engine->GetScene());
  Orvane::RegisterGame();
  return engine->LoadScene(options.scene);
}

// The recorded run's options, to play it headless; none, with one line saying why, when this
// build cannot replay it.
std::unique_ptr<RunPlayer> LoadReplay(const RunnerOptions& given, const fs::path& content, RunnerOptions& replay) {
  std::string problem;
  auto player = RunPlayer::Load(given.replay, ORVANE_RUNNER_VERSION, content, problem);
  if (!player) {
    engine::log::Error("cannot replay " + given.replay + ": " + problem);
    return nullptr;
  }
  const TapeRun& run = player->Run();
  replay = given;
  replay.headless = true;
  replay.seed = run.seed;
  replay.autoplay = run.autoplay;
  replay.levels = run.levels;
  replay.frames = run.frames;
  replay.scene = run.scene;
  replay.servicesUrl = run.servicesUrl;
  replay.developerBuild = run.developerBuild;
  return player;
}

// A folder of its own under the system's temporary one, so that a replay touches no one's saved data.
fs::path FreshReplayFolder() {
  std::random_device entropy;
  for (;;) {
    const fs::path folder = fs::temp_directory_path() / ("orvane-replay-" + std::to_string(entropy()));
    if (fs::create_directory(folder)) return folder;
  }
}

}  // namespace

// Everything a run holds, in the order it must be torn down in reverse: the window unwires
// itself from the engine and so goes before it; the UI drawer's GL objects go before the
// window's context; the game's start-up is waited for before anything it fills in goes.
struct GameRun::Parts {
  RunnerOptions options;
  // Ahead of the engine, which reads their clocks until it is gone.
  std::unique_ptr<RunRecorder> recorder;
  std::unique_ptr<RunPlayer> player;
  fs::path replayDir;  // removed with the run
  std::optional<engine::FrameStats> stats;
  std::optional<engine::Engine> engine;
  std::unique_ptr<engine::WindowHost> window;
  TextDrawing text;
  std::optional<engine::ContentFiles> uiFiles;
  std::optional<engine::UiDrawer> ui;
  std::unique_ptr<Orvane::Autoplayer> bot;
  std::optional<engine::HeadlessLoop> headless;
  uint64_t played = 0;  // frames of the run so far
  bool shotWritten = true;

  engine::FrameStats* Kept() { return stats ? &*stats : nullptr; }
  // One engine frame outside a host's loop, timed when the statistics are kept.
  void RunFrame(double seconds) {
    if (stats) return stats->Time([&] { engine->RunFrame(seconds); });
    engine->RunFrame(seconds);
  }
};

GameRun::GameRun(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

GameRun::~GameRun() {
  const fs::path replayDir = parts_->replayDir;
  parts_.reset();
  std::error_code ignored;
  if (!replayDir.empty()) fs::remove_all(replayDir, ignored);
}

std::unique_ptr<GameRun> GameRun::Start(const RunnerOptions& given, int& exitCode) {
  exitCode = 1;
  if (given.dumpPrefs && given.replay.empty()) {
    exitCode = DumpPrefs(FindDataDir(given));
    return nullptr;
  }

  const auto content = FindContent(given);
  if (!content) return nullptr;
  RunnerOptions options = given;
  std::unique_ptr<RunPlayer> player;
  if (!given.replay.empty()) {
    player = LoadReplay(given, *content, options);
    if (!player) {
      exitCode = 2;
      return nullptr;
    }
  }
  if (!SceneExists(*content, options.scene)) return nullptr;
  const fs::path dataDir = player ? FreshReplayFolder() : FindDataDir(options);
  if (!options.screenshot.empty() && !ScreenshotWritable(options.screenshot)) return nullptr;
  auto parts = std::make_unique<Parts>();
  Parts& run = *parts;
  run.options = options;
  if (player) {
    run.replayDir = dataDir;
    if (!player->SeedDataFolder(dataDir)) {
      engine::log::Error("cannot replay " + given.replay + ": its saved data cannot be written to " + dataDir.string());
      std::error_code ignored;
      fs::remove_all(dataDir, ignored);
      return nullptr;
    }
    run.player = std::move(player);
  }
  if (options.stats) run.stats.emplace();
  bool windowed = false;
  if (!options.headless) {
    windowed = DisplayToOpenOn();
    if (!windowed && !CanRunWithoutWindow(options)) return nullptr;
    // Not before: starting the video system may spawn a helper (the session bus's launcher),
    // and a child forked while other threads run can hang on a lock one of them held.
    if (windowed) run.text = StartTextBakes(*content);
  }

  // An autoplay run without a seed still gets one, printed, so that it can be played again.
  std::optional<uint64_t> seed = options.seed;
  if (options.autoplay && !seed) seed = std::random_device{}();
  engine::InstallQuitSignalHandlers();
  if (!options.record.empty()) {
    const TapeHeader header{ORVANE_RUNNER_VERSION, ContentHash(*content),
                            TapeRun{seed, options.autoplay, options.levels, options.frames, options.scene,
                                    options.servicesUrl, options.developerBuild}};
    std::string problem;
    // The saved data as it is before the engine opens it.
    run.recorder = RunRecorder::Open(options.record, header, ReadSavedData(dataDir), problem);
    if (!run.recorder) {
      engine::log::Error(problem);
      exitCode = 2;
      return nullptr;
    }
  }

  engine::EngineSettings settings;
  if (seed) settings.randomSeed = *seed;
  settings.contentRoot = *content;
  settings.dataDir = dataDir;
  // A headless run has nobody to hear it: its voices keep time without the audio library's mixer.
  settings.audio = engine::AudioDeviceSettings{options.headless ? engine::AudioOutput::Silent : engine::AudioOutput::Default};
  settings.sdks.ads = engine::LocalAdNetworkSettings::Realistic();
  // Nobody is there to see a browser: the opener records the page instead.
  settings.launchBrowser = !options.headless && !options.autoplay;
  settings.developerBuild = options.developerBuild;
  // Only a player's real-time loop goes by the machine's clock: a run that plays itself or
  // counts its frames repeats them exactly, whatever the machine's load or platform, and a
  // replay moves by the lengths its recording measured.
  settings.realTime = options.autoplay || options.frames || run.player ? engine::RealTimeKind::Frames
                                                                       : engine::RealTimeKind::Wall;
  settings.logHeader = RunHeader(options, seed, dataDir, *content, windowed) +
                       (run.player ? ", replay of " + given.replay : std::string());
  if (run.recorder) settings.utc = run.recorder->Utc();
  if (run.player) settings.utc = run.player->Utc();
  const auto wire = [&run](engine::Engine& engine) {
    if (run.recorder) run.recorder->Attach(engine);
    if (run.player) run.player->Attach(engine);
  };
  {
    // Nothing of the game needs the window, and opening it is most of a start's wait (the GL
    // driver loads): the game starts on a thread of its own meanwhile where threads are to be
    // had, and nothing touches it before it is done.
    auto started = std::async(windowed ? engine::OffThread() : std::launch::deferred,
                              [&] { return StartGame(run.engine, settings, options, wire); });
    // The UI drawer's GL set-up needs the window's context but not the game, which may still be
    // starting. It reads sprites through files of its own.
    run.uiFiles.emplace(*content);
    if (windowed) {
      run.window = OpenWindow(options, run.Kept(), run.text.world);
      if (!run.window && !CanRunWithoutWindow(options)) {
        started.wait();
        return nullptr;
      }
      if (run.window) run.ui.emplace(*run.uiFiles, run.text.ui);
    }
    if (!started.get()) return nullptr;
  }
  if (options.autoplay) run.bot = StartAutoplay(*run.engine, options, *seed);
  if (run.window) {
    run.window->Hooks().overlay = [&run](const engine::Viewport& viewport) {
      run.ui->Draw(run.engine->Ui(), viewport, run.window->DrawableSize(), run.engine->GetClock().UnscaledTime());
    };
  } else if (!run.bot && !run.player) {
    run.headless.emplace(*run.engine, engine::HeadlessOptions{.frames = options.frames, .stats = run.Kept()});
  }
  exitCode = 0;
  return std::unique_ptr<GameRun>(new GameRun(std::move(parts)));
}

bool GameRun::Frame() {
  if (!PlayFrame()) return false;
  Parts& run = *parts_;
  ++run.played;
  if (run.options.digestEvery && run.played % *run.options.digestEvery == 0) PrintDigest();
  return true;
}

void GameRun::PrintDigest() const {
  std::printf("%s\n", DigestLine(parts_->played, StateDigest(parts_->engine->GetScene())).c_str());
  std::fflush(stdout);
}

bool GameRun::PlayFrame() {
  Parts& run = *parts_;
  if (run.player) {
    const std::optional<double> step = run.player->NextFrame();
    if (!step) return false;
    if (run.bot) run.bot->BeforeFrame();
    run.RunFrame(*step);
    return true;
  }
  if (run.headless) return run.headless->Frame();
  if (!run.bot) return run.window->PlayFrame(*run.engine);
  if (!KeepPlaying(*run.engine, *run.bot, run.played, run.options)) return false;
  run.bot->BeforeFrame();
  if (run.window) {
    const bool last = run.options.frames && run.played + 1 == *run.options.frames;
    if (!run.window->RunFrame(*run.engine, kAutoplayFrameSeconds, last ? run.options.screenshot : std::string())) {
      run.shotWritten = false;
    }
  } else {
    run.RunFrame(kAutoplayFrameSeconds);
  }
  return true;
}

int GameRun::Finish() {
  Parts& run = *parts_;
  // Before the quit hooks, which tear the scene down.
  if (run.options.digest || run.options.digestEvery) PrintDigest();
  int exitCode = 0;
  if (run.headless) {
    exitCode = run.headless->End();
  } else if (run.window && !run.bot) {
    exitCode = run.window->EndPlay(*run.engine);
  } else if (run.bot) {
    const bool played = EndAutoplay(*run.bot);
    run.engine->Quit();
    exitCode = run.shotWritten && played ? 0 : 1;
  } else {
    run.engine->Quit();
  }
  // After the quit hooks, which still read the clock and may receive replies.
  if (run.recorder && !run.recorder->Close()) exitCode = 1;
  if (run.player && run.options.dumpPrefs) {
    if (DumpPrefs(run.replayDir) != 0) exitCode = 1;
  }
  // Every way out of a run that played frames says its statistics last.
  if (run.stats) {
    std::printf("%s\n", run.stats->Line().c_str());
    std::fflush(stdout);
  }
  return exitCode;
}

}  // namespace Orvane
