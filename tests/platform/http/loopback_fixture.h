#pragma once
// A collector on 127.0.0.1 and a client to talk to it, with the logs captured by a test world.
// Requests are pumped the way the frame driver does it: one Pump per frame, real time passing
// between frames, for a bounded time.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "platform/http/http_client.h"
#include "tests/support/test_world.h"
#include "tools/collector/collector.h"

namespace engine::testing {

// True once `request` is done; gives up after `limit` of real time.
inline bool PumpUntilDone(HttpClient& client, const HttpRequestHandle& request,
                          std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!request->IsDone() && std::chrono::steady_clock::now() < deadline) {
    client.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return request->IsDone();
}

class LoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(collector_.Start()); }

  std::string Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(collector_.Port()) + std::string(path);
  }

  bool PumpUntilDone(const HttpRequestHandle& request) { return testing::PumpUntilDone(client_, request); }

  // Declared in this order so the client's connections close before the collector stops.
  TestWorld world_;
  // The client's tests post to paths of their own.
  Orvane::Collector collector_{{.otherPaths = Orvane::OtherPaths::StoredForTests}};
  HttpClient client_;
};

}  // namespace engine::testing
