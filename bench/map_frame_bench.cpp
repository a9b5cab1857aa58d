// The engine's frame (logic and physics, nothing drawn) on every shipped map, as the autoplayer
// plays the 40 levels in order from a fresh save. Only frames of play count: the menus between
// levels are nobody's map. After the run a table gives, per map, the frames timed, the mean and
// the 99th percentile in microseconds, and the count of animated obstacles (colliders under an
// animator), against which the cost grows; the counters give the heaviest map's figures.
// Goal on a desktop machine: under 40 us a frame on the heaviest map.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/autoplayed_game.h"
#include "game/autoplay/autoplayer.h"
#include "game/core/game.h"
#include "game/level/map.h"
#include "platform/app/engine.h"
#include "platform/motion/animator.h"
#include "platform/physics/collider.h"

namespace {

constexpr int kLevels = 40;
constexpr double kFrameSeconds = 1.0 / 60.0;

struct MapFrames {
  std::vector<double> micros;
  int animated = 0;
};

int AnimatedColliders(const Orvane::Map& map) {
  int count = 0;
  for (const engine::Collider* collider : map.Object().GetComponentsInChildren<engine::Collider>()) {
    count += collider->Object().GetComponentInParent<engine::Animator>() != nullptr;
  }
  return count;
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const auto at = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[at];
}

double Mean(const std::vector<double>& values) {
  double sum = 0.0;
  for (const double value : values) sum += value;
  return sum / static_cast<double>(values.size());
}

// "Map7" before "Map10".
bool ByNumber(const std::string& a, const std::string& b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

void BM_EngineFramePerMap(benchmark::State& state) {
  std::map<std::string, MapFrames> maps;
  for (auto _ : state) {
    const bool loaded = bench::PlayAutoplayed(kLevels, [&](engine::Engine& engine, Orvane::Autoplayer& bot) {
      while (!bot.Done()) {
        bot.BeforeFrame();
        const Orvane::Game* game = Orvane::OVBehaviour::GAME.Get();
        const Orvane::Map* map = game ? game->map.Get() : nullptr;
        const bool playing = map && game->state() == Orvane::Game::States::Playing;
        const auto start = std::chrono::steady_clock::now();
        engine.RunFrame(kFrameSeconds);
        const auto end = std::chrono::steady_clock::now();
        if (!playing) continue;
        MapFrames& frames = maps[map->Object().Name()];
        if (frames.micros.empty()) frames.animated = AnimatedColliders(*map);
        frames.micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      }
    });
    if (!loaded) {
      state.SkipWithError("the game scene did not load");
      return;
    }
  }

  std::vector<std::string> names;
  for (const auto& [name, frames] : maps) names.push_back(name);
  std::sort(names.begin(), names.end(), ByNumber);
  std::printf("%-8s %8s %9s %9s %9s\n", "map", "frames", "mean_us", "p99_us", "animated");
  std::string heaviest;
  double heaviestMean = 0.0;
  for (const std::string& name : names) {
    const MapFrames& frames = maps[name];
    const double mean = Mean(frames.micros);
    std::printf("%-8s %8zu %9.1f %9.1f %9d\n", name.c_str(), frames.micros.size(), mean, Percentile(frames.micros, 0.99),
                frames.animated);
    if (mean > heaviestMean) {
      heaviestMean = mean;
      heaviest = name;
    }
  }
  if (heaviest.empty()) return;
  state.SetLabel("heaviest " + heaviest);
  state.counters["heaviest_mean_us"] = heaviestMean;
  state.counters["heaviest_p99_us"] = Percentile(maps[heaviest].micros, 0.99);
}
BENCHMARK(BM_EngineFramePerMap)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
