// Benchmarks of the session record on the frame's path: ending a session (the document written
// and committed to the outbox) and the per-frame work of the uploads while 100 documents wait.
// Goals: a session end under 2 ms, the per-frame pump under 50 µs.

#include <benchmark/benchmark.h>

#include <string>

#include "services/core/ov_manager.h"
#include "services/monetisation/analytics_manager.h"
#include "services/monetisation/request_manager.h"
#include "services/monetisation/session_outbox.h"
#include "services/services_startup.h"
#include "tests/support/test_world.h"
#include "tools/collector/collector.h"

namespace Orvane::Velmora {
namespace {

AnalyticsManager& Analytics() { return *OVManager::instance()->analyticsManager().Get(); }

// A session as a player leaves it after a sitting: a dozen levels, ad events and impressions.
void PlaySession(AnalyticsManager& analytics) {
  for (int level = 1; level <= 12; ++level) {
    analytics.OnGameStarted(level);
    analytics.OnGameFinished(level % 4 != 0, R"({"powers":["Time","Space"],"walls":4})");
  }
  for (int i = 0; i < 6; ++i) analytics.InterstitialShow();
  analytics.RewardedShow();
  for (int i = 0; i < 6; ++i) {
    analytics.AddInterstitialAdData({.revenue = 0.0005f, .country_code = "US", .currency = std::nullopt,
                                     .network_name = "Local Network", .ad_unit_id = "local-android-interstitial",
                                     .network_placement = "placement", .placement = "home", .creative_id = "creative-1"});
  }
}

void BM_SessionEnd(benchmark::State& state) {
  engine::testing::TestWorld world;
  StartServices(world.GetScene());
  world.RunFrames(1);
  AnalyticsManager& analytics = Analytics();
  for (auto _ : state) {
    state.PauseTiming();
    PlaySession(analytics);
    state.ResumeTiming();
    analytics.SessionEnd();
  }
}
BENCHMARK(BM_SessionEnd)->Unit(benchmark::kMicrosecond)->Iterations(400);

// 100 documents queued for a server that takes them in and never answers: four on the wire,
// the rest waiting their turn. One frame's share: the outbox's look at the queue, the request
// table's walk and the HTTP client's pump.
void BM_UploadPumpWith100Queued(benchmark::State& state) {
  Orvane::Collector collector({.hangPath = Orvane::kSessionPath});
  collector.Start();
  RequestManager::OverrideServerAddress("http://127.0.0.1:" + std::to_string(collector.Port()) + "/v");
  {
    engine::testing::TestWorld world;
    StartServices(world.GetScene());
    world.RunFrames(1);
    AnalyticsManager& analytics = Analytics();
    for (int i = 0; i < 100; ++i) {
      PlaySession(analytics);
      analytics.SessionEnd();
    }
    SessionOutbox& outbox = *analytics.Outbox();
    engine::HttpClient& http = world.GetEngine().Http();
    for (auto _ : state) {
      http.Pump();
      outbox.Pump();
    }
    state.counters["queued"] = static_cast<double>(outbox.Waiting());
    state.counters["in_flight"] = outbox.InFlight();
  }
  RequestManager::OverrideServerAddress({});
}
BENCHMARK(BM_UploadPumpWith100Queued)->Unit(benchmark::kMicrosecond);

// The same queue while every document waits out its retry delay (the server down): the outbox
// reads the clock and goes.
void BM_UploadPumpWith100InBackoff(benchmark::State& state) {
  std::string gone;
  {
    Orvane::Collector closed({});
    closed.Start();
    gone = "http://127.0.0.1:" + std::to_string(closed.Port()) + "/v";
  }
  RequestManager::OverrideServerAddress(gone);
  {
    engine::testing::TestWorld world;
    StartServices(world.GetScene());
    world.RunFrames(1);
    AnalyticsManager& analytics = Analytics();
    for (int i = 0; i < 100; ++i) {
      PlaySession(analytics);
      analytics.SessionEnd();
    }
    // The refusals come back and put every document in backoff.
    for (int i = 0; i < 400 && analytics.Outbox()->InFlight() > 0; ++i) world.RunFrames(1);
    SessionOutbox& outbox = *analytics.Outbox();
    engine::HttpClient& http = world.GetEngine().Http();
    for (auto _ : state) {
      http.Pump();
      outbox.Pump();
    }
    state.counters["queued"] = static_cast<double>(outbox.Waiting());
  }
  RequestManager::OverrideServerAddress({});
}
BENCHMARK(BM_UploadPumpWith100InBackoff)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Orvane::Velmora
