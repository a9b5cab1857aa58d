// Benchmarks of platform/http: what starting a request and pumping cost the frame. Both must stay
// far below a millisecond, since they run on the main thread every frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/http/http_client.h"
#include "platform/scene/log.h"
#include "tools/collector/collector.h"

namespace engine {
using Orvane::Collector;

namespace {

const std::string kSession = R"({"session":{"level":12,"status":"WIN","playtime":83,"fps":59.8}})";

std::string UrlOf(const Collector& collector, const char* path) {
  return "http://127.0.0.1:" + std::to_string(collector.Port()) + path;
}

void WaitDone(HttpClient& client, const HttpRequestHandle& request) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!request->IsDone() && std::chrono::steady_clock::now() < deadline) {
    client.Pump();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

// One Post (the collector closes each connection after its answer); the reply is pumped in outside the timing.
void BM_PostStart(benchmark::State& state) {
  log::SetConsole(false);
  Collector collector({.otherPaths = Orvane::OtherPaths::StoredForTests});
  collector.Start();
  HttpClient client;
  const std::string url = UrlOf(collector, "/6/analytics/session");
  WaitDone(client, client.Post(url, kSession));
  for (auto _ : state) {
    HttpRequestHandle request = client.Post(url, kSession, {{"Content-Type", "application/json"}});
    benchmark::DoNotOptimize(request);
    state.PauseTiming();
    WaitDone(client, request);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PostStart)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// One Pump while a request waits on a server that has not answered yet.
void BM_PumpWithRequestInFlight(benchmark::State& state) {
  log::SetConsole(false);
  Collector collector({.hangPath = "/hang", .otherPaths = Orvane::OtherPaths::StoredForTests});
  collector.Start();
  HttpClient client;
  const HttpRequestHandle request = client.Post(UrlOf(collector, "/hang"), kSession);
  for (auto _ : state) client.Pump();
  state.counters["in_flight"] = client.InFlight();
  benchmark::DoNotOptimize(request);
}
BENCHMARK(BM_PumpWithRequestInFlight)->Unit(benchmark::kMicrosecond);

// One Pump with nothing in flight: the floor every frame pays.
void BM_PumpIdle(benchmark::State& state) {
  HttpClient client;
  for (auto _ : state) client.Pump();
}
BENCHMARK(BM_PumpIdle)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
