// Requests to the server: replies reach their callbacks one per frame, failures as null, and
// the server address is the configured one or the host's.

#include "services/monetisation/request_manager.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/services/monetisation/measurement_fixture.h"

namespace Orvane::Velmora::testing {
namespace {

using RequestTest = MeasurementTest;

TEST_F(RequestTest, AddressesEndInVAndTakeTheApiVersionAndPath) {
  StartServices();
  // With no server the result is an empty string and not a bare path, so callers can tell that
  // there is nowhere to send to.
  EXPECT_EQ(RequestManager::GetUrlEmptyStatic("analytics/session", false), "") << "the shipped desktop names no server";
  root().ovConfig()->URL_PROD = "https://services.example/v";
  root().ovConfig()->URL_DEV = "https://dev.example/v";
  // The configured address ends in /v; the version number is joined directly to it, then a slash
  // and the path.
  EXPECT_EQ(requests().GetUrlEmpty("analytics/session"), "https://services.example/v6/analytics/session");
  RequestManager::DEV_MODE = true;
  EXPECT_EQ(requests().GetUrlEmpty("a"), "https://dev.example/v6/a");
  // With true as the second argument the production address is used even while DEV_MODE is on.
  EXPECT_EQ(RequestManager::GetUrlEmptyStatic("a", true), "https://services.example/v6/a");
  // DEV_MODE is static and outlives this test; left on, it would change the addresses of later
  // tests in the same process.
  RequestManager::DEV_MODE = false;
  // An override wins over both configured addresses. The fixture's destructor removes it.
  RequestManager::OverrideServerAddress("http://127.0.0.1:9/v");
  EXPECT_EQ(requests().GetUrlEmpty("a"), "http://127.0.0.1:9/v6/a");

  for (const char* address : {"http://x/v", "https://a.b/api/v"}) EXPECT_TRUE(RequestManager::IsServerAddress(address)) << address;
  // Near misses: a missing scheme, a trailing slash, a capital V, and a host without the /v
  // ending.
  for (const char* address : {"", "v", "/v", "http://x/v/", "http://x/V", "http://x"}) {
    EXPECT_FALSE(RequestManager::IsServerAddress(address)) << address;
  }
}

TEST_F(RequestTest, RepliesThatFinishTogetherReachTheirCallbacksOnConsecutiveFrames) {
  StartServices(/*server=*/true);
  std::vector<std::string> replies;
  const auto keep = [&](const std::optional<std::string>& reply) { replies.push_back(reply.value_or("null")); };
  requests().SendPost("http://127.0.0.1:" + std::to_string(collector_->Port()) + "/one", "{}", keep);
  requests().SendPost("http://127.0.0.1:" + std::to_string(collector_->Port()) + "/two", "{}", keep);
  requests().SendPost("http://127.0.0.1:" + std::to_string(collector_->Port()) + "/untracked", "{}", {});
  // Only requests with a callback are pending. The third was sent without one and is left out,
  // though it does reach the collector.
  EXPECT_EQ(requests().Pending(), 2u);
  // Both answered before the frame that looks.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Pumps the HTTP client without running frames, so that the replies are complete but none has
  // been delivered. With frames in this loop, the replies could arrive one by one and prove
  // nothing about the queue.
  while (world.GetEngine().Http().InFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
    world.GetEngine().Http().Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  world.RunFrames(1);
  // Both replies are ready, yet this frame delivers only one; the other comes with the next frame.
  EXPECT_EQ(replies.size(), 1u);
  world.RunFrames(1);
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_NE(replies[0].find("\"ok\":true"), std::string::npos);
  EXPECT_EQ(collector_->Received().size(), 3u);
}

TEST_F(RequestTest, AnErrorStatusGivesTheCallbackNullAndARequestLogLine) {
  StartServices(/*server=*/true);
  // Switched on before the send, because the first of the two expected lines is about the POST
  // itself.
  root().ovConfig()->activeLogs = OVLogCategories::VLRequests;
  collector_->SetStatus(500);
  // The outer optional tells whether the callback ran, the inner one is what it was given. A plain
  // optional could not tell "no answer yet" from "answered with null".
  std::optional<std::optional<std::string>> reply;
  const std::string url = "http://127.0.0.1:" + std::to_string(collector_->Port()) + "/fails";
  requests().SendPost(url, R"({"a":1})", [&](const std::optional<std::string>& text) { reply = text; });
  // Must be an ASSERT: the next line dereferences the outer optional.
  ASSERT_TRUE(RunUntil([&] { return reply.has_value(); }));
  EXPECT_EQ(*reply, std::nullopt);
  EXPECT_TRUE(world.Logs().Contains("[Velmora - Request][POST] " + url + " = {\"a\":1}"));
  EXPECT_TRUE(world.Logs().Contains("[Velmora - Request][HttpRequest][ERROR] " + url + " HTTP 500"));
}

}  // namespace
}  // namespace Orvane::Velmora::testing
