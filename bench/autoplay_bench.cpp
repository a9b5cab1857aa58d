// Headless autoplay of ten levels on a fresh save: wall time against the game time played, and
// the process's peak memory. Goals on a desktop machine: at least 200 times faster than real
// time, under 150 MB.

#include <sys/resource.h>

#include <chrono>
#include <cstdint>

#include <benchmark/benchmark.h>

#include "bench/autoplayed_game.h"
#include "game/autoplay/autoplayer.h"
#include "platform/app/engine.h"

namespace {

constexpr int kLevels = 10;
constexpr double kFrameSeconds = 1.0 / 60.0;

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_AutoplayTenLevels(benchmark::State& state) {
  double gameSeconds = 0.0;
  double wallSeconds = 0.0;
  int won = 0;
  for (auto _ : state) {
    const bool loaded = bench::PlayAutoplayed(kLevels, [&](engine::Engine& engine, Orvane::Autoplayer& bot) {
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
    });
    if (!loaded) {
      state.SkipWithError("the game scene did not load");
      return;
    }
  }
  state.counters["game_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
  state.counters["faster_than_real"] = gameSeconds / wallSeconds;
  state.counters["won"] = benchmark::Counter(won, benchmark::Counter::kAvgIterations);
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_AutoplayTenLevels)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
