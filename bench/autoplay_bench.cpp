// Headless autoplay of ten levels on a fresh save: wall time against the game time played, and
// the process's peak memory. Goals on a desktop machine: at least 200 times faster than real
// time, under 150 MB.

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "game/autoplay/autoplayer.h"
#include "game/game_startup.h"
#include "platform/app/engine.h"
#include "platform/scene/log.h"
#include "platform/scene/random.h"
#include "services/services_startup.h"

namespace {

constexpr int kLevels = 10;
constexpr double kFrameSeconds = 1.0 / 60.0;

std::filesystem::path FreshFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvane-autoplay-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
  return pattern;
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_AutoplayTenLevels(benchmark::State& state) {
  engine::log::SetConsole(false);
  double gameSeconds = 0.0;
  double wallSeconds = 0.0;
  int won = 0;
  for (auto _ : state) {
    const std::filesystem::path data = FreshFolder();
    {
      engine::random::Seed(1);
      engine::EngineSettings settings;
      settings.contentRoot = ORVANE_SOURCE_CONTENT;
      settings.dataDir = data;
      settings.logToFile = false;
      settings.launchBrowser = false;
      engine::Engine engine(settings);
      Orvane::Velmora::StartServices(engine.GetScene());
      Orvane::RegisterGame();
      if (!engine.LoadScene("Scenes/Game")) {
        state.SkipWithError("the game scene did not load");
        return;
      }
      Orvane::Autoplayer bot(engine, {.levels = kLevels, .seed = 1});
      const auto start = std::chrono::steady_clock::now();
      uint64_t frames = 0;
      while (!bot.Done()) {
        bot.BeforeFrame();
        engine.RunFrame(kFrameSeconds);
        ++frames;
      }
      wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      gameSeconds += static_cast<double>(frames) * kFrameSeconds;
      for (const Orvane::AutoplayAttempt& attempt : bot.Attempts()) won += attempt.outcome == Orvane::AutoplayAttempt::Outcome::Won;
      engine.Quit();
    }
    std::filesystem::remove_all(data);
  }
  state.counters["game_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
  state.counters["faster_than_real"] = gameSeconds / wallSeconds;
  state.counters["won"] = benchmark::Counter(won, benchmark::Counter::kAvgIterations);
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_AutoplayTenLevels)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
