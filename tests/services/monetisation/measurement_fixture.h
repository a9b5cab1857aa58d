#pragma once
// The shipped services root on a fresh engine, with what the measurement tests look at: the
// analytics, request and A/B managers, the session documents waiting in the outbox, and a
// collector on loopback for the tests that need a server.

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "services/core/ov_manager.h"
#include "services/monetisation/ab_testing_manager.h"
#include "services/monetisation/analytics_manager.h"
#include "services/monetisation/request_manager.h"
#include "services/monetisation/session_outbox.h"
#include "services/services_startup.h"
#include "tests/support/test_world.h"
#include "tools/collector/collector.h"

namespace Orvane::Velmora::testing {

template <class T>
T& Live(T* target) {
  if (!target) std::abort();
  return *target;
}

class MeasurementTest : public ::testing::Test {
 protected:
  // Frames of a binary-exact length, so that game times and playtimes come out exact.
  static constexpr double kFrame = 0.25;

  ~MeasurementTest() override { RequestManager::OverrideServerAddress({}); }

  // Starts the services; with `server`, sessions go to a collector on loopback.
  void StartServices(bool server = false) {
    if (server) {
      // The request manager's tests post to paths of their own.
      collector_ = std::make_unique<Orvane::Collector>(
          Orvane::CollectorOptions{.otherPaths = Orvane::OtherPaths::StoredForTests});
      ASSERT_TRUE(collector_->Start());
      RequestManager::OverrideServerAddress("http://127.0.0.1:" + std::to_string(collector_->Port()) + "/v");
    }
    Velmora::StartServices(world.GetScene());
    world.RunFrames(1, kFrame);
  }

  OVManager& root() { return Live(OVManager::instance()); }
  AnalyticsManager& analytics() { return Live(root().analyticsManager().Get()); }
  RequestManager& requests() { return Live(root().requestManager().Get()); }
  ABTestingManager& ab() { return Live(root().abTestingManager().Get()); }
  SessionOutbox& outbox() { return Live(analytics().Outbox()); }

  // The documents in the outbox, oldest first.
  std::vector<nlohmann::ordered_json> Waiting() {
    std::vector<nlohmann::ordered_json> documents;
    for (const engine::OutboxEntry& entry : outbox().Store().Entries()) {
      documents.push_back(nlohmann::ordered_json::parse(outbox().Store().Text(entry.id).value_or("null")));
    }
    return documents;
  }

  // Frames of real time until `done` or five seconds, for what travels over loopback.
  template <class Done>
  bool RunUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      world.RunFrames(1, kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }

  // Before the world: the engine's last uploads at quit find the collector still up.
  std::unique_ptr<Orvane::Collector> collector_;
  engine::testing::TestWorld world;
};

}  // namespace Orvane::Velmora::testing
