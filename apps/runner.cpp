#include "apps/runner.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "platform/app/engine.h"
#include "platform/app/headless_host.h"
#include "platform/app/quit_signal.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/log.h"
#include "platform/scene/random.h"
#include "platform/window/preference_folder.h"
#include "platform/window/ui_drawer.h"
#include "platform/window/window_host.h"
#include "game/autoplay/autoplayer.h"
#include "game/game_startup.h"
#include "services/services_startup.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> FindContent(const RunnerOptions& options) {
  std::vector<fs::path> candidates;
  if (!options.contentDir.empty()) {
    candidates.emplace_back(options.contentDir);
  } else {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (!error) candidates.push_back(executable.parent_path() / "content");
    candidates.emplace_back(ORVANE_SOURCE_CONTENT);
  }
  for (const fs::path& candidate : candidates) {
    if (fs::is_directory(candidate)) return candidate;
  }
  engine::log::Error("content folder not found: " + candidates.front().string());
  return std::nullopt;
}

fs::path FindDataDir(const RunnerOptions& options) {
  if (!options.dataDir.empty()) return options.dataDir;
  if (auto folder = engine::PreferenceFolder()) return *folder;
  engine::log::Warning("no preference folder on this system; saving in ./orvane-data");
  return "orvane-data";
}

// Tabs and line breaks inside values would break the one-entry-per-line form.
std::string Escape(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '\t': escaped += "\\t"; break;
      case '\n': escaped += "\\n"; break;
      case '\r': escaped += "\\r"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

int DumpPrefs(const fs::path& dataDir) {
  const auto store = engine::PrefsStore::Open((dataDir / engine::Engine::kPrefsFileName).string());
  if (!store) return 1;
  for (const engine::PrefEntry& entry : store->Entries()) {
    std::string kind;
    std::string value;
    switch (entry.kind) {
      case engine::PrefKind::Int:
        kind = "int";
        value = std::to_string(std::get<int>(entry.value));
        break;
      case engine::PrefKind::Float: {
        kind = "float";
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::get<float>(entry.value));
        value.assign(buffer, result.ptr);
        break;
      }
      case engine::PrefKind::String:
        kind = "string";
        value = Escape(std::get<std::string>(entry.value));
        break;
    }
    std::printf("%s\t%s\t%s\n", Escape(entry.key).c_str(), kind.c_str(), value.c_str());
  }
  return 0;
}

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

void EndAutoplay(const Orvane::Autoplayer& bot) {
  std::printf("%s\n", bot.Summary().c_str());
  std::fflush(stdout);
}

}  // namespace

int RunGame(const RunnerOptions& options) {
  const fs::path dataDir = FindDataDir(options);
  if (options.dumpPrefs) return DumpPrefs(dataDir);

  const auto content = FindContent(options);
  if (!content) return 1;
  // An autoplay run without a seed still gets one, printed, so that it can be played again.
  std::optional<uint64_t> seed = options.seed;
  if (options.autoplay && !seed) seed = std::random_device{}();
  if (seed) engine::random::Seed(*seed);
  engine::InstallQuitSignalHandlers();

  engine::EngineSettings settings;
  settings.contentRoot = *content;
  settings.dataDir = dataDir;
  settings.audio = engine::AudioDeviceSettings{};
  // Nobody is there to see a browser: the opener records the page instead.
  settings.launchBrowser = !options.headless && !options.autoplay;
  engine::Engine engine(settings);
  // The services root lives across scenes, so it comes before the first one.
  Orvane::Velmora::StartServices(engine.GetScene());
  Orvane::RegisterGame();
  if (!engine.LoadScene(options.scene)) return 1;
  std::unique_ptr<Orvane::Autoplayer> bot;
  if (options.autoplay) bot = StartAutoplay(engine, options, *seed);
  if (!options.headless) {
    if (!engine::DisplayAvailable()) {
      engine::log::Info("no display to open a window on; running headless");
    } else if (auto window = engine::WindowHost::Open({.width = options.windowWidth,
                                                         .height = options.windowHeight,
                                                         .fullscreen = options.fullscreen,
                                                         .frames = options.frames,
                                                         .screenshotPath = options.screenshot,
                                                         .renderer = {}})) {
      engine::UiDrawer ui(engine.GetResources().Files());
      window->Hooks().overlay = [&](const engine::Viewport& viewport) {
        ui.Draw(engine.Ui(), viewport, window->DrawableSize(), engine.GetClock().UnscaledTime());
      };
      if (!bot) return window->Run(engine);
      for (uint64_t frame = 0; KeepPlaying(engine, *bot, frame, options); ++frame) {
        bot->BeforeFrame();
        window->RunFrame(engine, kAutoplayFrameSeconds);
      }
      EndAutoplay(*bot);
      engine.Quit();
      return 0;
    } else {
      engine::log::Info("the window could not be opened; running headless");
    }
  }
  if (bot) {
    for (uint64_t frame = 0; KeepPlaying(engine, *bot, frame, options); ++frame) {
      bot->BeforeFrame();
      engine.RunFrame(kAutoplayFrameSeconds);
    }
    EndAutoplay(*bot);
    engine.Quit();
    return 0;
  }
  // A headless run draws nothing, so a screenshot asked for cannot be had: a script waiting
  // for the file must hear it from the exit code.
  const int exitCode = engine::RunHeadless(engine, {.frames = options.frames});
  if (!options.screenshot.empty()) {
    engine::log::Error("no screenshot written: " + options.screenshot + " needs a window");
    return 1;
  }
  return exitCode;
}

}  // namespace orvane
