/*
 * Drives the HTTP client over real loopback connections to a collector running inside the test. A
 * request makes no visible progress until the client is pumped, so the tests post, pump until the
 * request is done or a time limit passes, and then compare the request handle, the collector's
 * rows and the captured log. Between them they pin down that completion callbacks come from Pump,
 * not from Post or the destructor, and that logged URLs carry no query or login.
 */
#include "platform/http/http_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "tests/platform/http/loopback_fixture.h"

namespace engine::testing {
namespace {

using namespace std::chrono_literals;
using HttpClientTest = LoopbackTest;

TEST_F(HttpClientTest, SuccessfulPostDeliversTheReplyAndTheCollectorStoresTheBody) {
  // Has non-ASCII letters and escaped quotes, since the body must reach the collector byte for
  // byte.
  const std::string body = R"({"session":{"level":3,"name":"Mörk \"skog\""}})";
  const auto request = client_.Post(Url("/6/analytics/session"), body, {{"Content-Type", "application/json"}});
  ASSERT_TRUE(PumpUntilDone(request));

  EXPECT_EQ(request->Result(), HttpResult::Success);
  EXPECT_EQ(request->ResponseCode(), 200);
  EXPECT_EQ(request->Error(), "");
  const auto reply = nlohmann::json::parse(request->Text(), nullptr, false);
  EXPECT_EQ(reply.value("ok", false), true) << request->Text();

  const auto rows = collector_.Received();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].path, "/6/analytics/session");
  EXPECT_EQ(rows[0].body, body);
  EXPECT_FALSE(rows[0].receivedAt.empty());
  // A request that succeeds writes no log line at all.
  EXPECT_EQ(world_.Logs().Count("HTTP"), 0);
  EXPECT_EQ(client_.InFlight(), 0);
}

TEST_F(HttpClientTest, ErrorStatusesAreProtocolErrorsThatKeepTheReplyAndLogTheUrlWithoutItsQuery) {
  struct Case {
    const char* method;
    int status;  // what the collector is told to answer; GET is never routed, so it answers 404
    int expected;
  };
  for (const Case& c : {Case{"POST", 500, 500}, Case{"POST", 404, 404}, Case{"POST", 503, 503}, Case{"GET", 200, 404}}) {
    SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.status));
    world_.Logs().Clear();
    collector_.SetStatus(c.status);
    const std::string url = Url("/upload?token=secret");
    const auto request = std::string_view(c.method) == "GET" ? client_.Get(url) : client_.Post(url, "{}");
    ASSERT_TRUE(PumpUntilDone(request));

    EXPECT_EQ(request->Result(), HttpResult::ProtocolError);
    EXPECT_EQ(request->ResponseCode(), c.expected);
    EXPECT_FALSE(request->Error().empty());
    // The reply to the GET does not come from the status set above, so its text is left unchecked.
    if (c.method == std::string_view("POST")) {
      EXPECT_NE(request->Text().find(std::to_string(c.status)), std::string::npos);
    }
    // " failed" must follow the path directly, as in "/upload failed: HTTP 500", which leaves no
    // room for the query.
    EXPECT_EQ(world_.Logs().Count(std::string("HTTP ") + c.method + " " + Url("/upload") + " failed: HTTP " +
                                  std::to_string(c.expected)),
              1);
    EXPECT_FALSE(world_.Logs().Contains("secret"));
  }
}

TEST_F(HttpClientTest, RequestsThatGetNoReplyAreConnectionErrors) {
  // Starting a collector and stopping it again yields a port that was free a moment ago, so
  // nothing should be listening there. The port is read while the collector still runs.
  Orvane::Collector closed({});
  ASSERT_TRUE(closed.Start());
  const std::string closedHost = "127.0.0.1:" + std::to_string(closed.Port());
  closed.Stop();

  struct Case {
    const char* what;
    std::string url;
    HttpHeaders headers;
    std::string loggedUrl{};  // empty: not checked
  };
  // The first case also fixes the logged form of the URL: host, port and path stay, while the
  // user, password and query go. In the last, the line break would end one header and begin
  // another.
  const Case cases[] = {
      {"closed port", "http://user:password@" + closedHost + "/upload?token=secret", {}, "http://" + closedHost + "/upload"},
      {"file URL", "file:///etc/hostname", {}},
      {"malformed URL", "http://", {}},
      {"header that would split the request", Url("/upload"), {{"X-Note", "a\r\nX-Injected: 1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world_.Logs().Clear();
    const auto request = client_.Post(c.url, "{}", c.headers);
    ASSERT_TRUE(PumpUntilDone(request));
    EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
    EXPECT_EQ(request->ResponseCode(), 0);
    EXPECT_EQ(request->Text(), "");
    EXPECT_FALSE(request->Error().empty());
    // Looks for the handle's own error text, so the log and the caller are told the same reason.
    EXPECT_EQ(world_.Logs().Count("failed: " + request->Error()), 1);
    EXPECT_FALSE(world_.Logs().Contains("secret"));
    EXPECT_FALSE(world_.Logs().Contains("password"));
    if (!c.loggedUrl.empty()) {
      EXPECT_TRUE(world_.Logs().Contains("HTTP POST " + c.loggedUrl + " failed: "));
    }
  }
  EXPECT_TRUE(collector_.Received().empty()) << "the split header must not have been sent";
}

TEST_F(HttpClientTest, ServerThatNeverAnswersTimesOutWithinTheTotalTimeout) {
  // The collector records a request to this path but sends no answer.
  collector_.SetHangPath("/hang");
  client_.SetTimeouts({.connectSeconds = 0.5, .totalSeconds = 0.5});
  const auto started = std::chrono::steady_clock::now();
  const auto request = client_.Post(Url("/hang"), "{}");
  ASSERT_TRUE(PumpUntilDone(request));
  const auto elapsed = std::chrono::steady_clock::now() - started;

  EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
  EXPECT_NE(request->Error().find("timed out"), std::string::npos) << request->Error();
  // The lower bound rules out a failure that came at once, with 50 ms of slack under the 0.5 s
  // limit. The upper bound stays below the 5 s after which PumpUntilDone gives up, so the client's
  // own timeout must have ended the wait.
  EXPECT_GE(elapsed, 450ms);
  EXPECT_LT(elapsed, 3s);
  EXPECT_EQ(world_.Logs().Count("HTTP POST " + Url("/hang") + " failed: "), 1);
}

TEST_F(HttpClientTest, RequestCompletesOnlyInTheFramesHttpPump) {
  world_.GetScene().Services().Provide(client_);
  // From here the client is pumped by the world's frames and no longer by hand, so no frame means
  // no progress.
  world_.GetEngine().Driver().Stages().httpPump = [this] { client_.Pump(); };
  int completions = 0;
  const auto request = client_.Post(Url("/ping"), "{}", {}, [&](const HttpRequest&) { ++completions; });

  // Long enough for the collector to answer; without a Pump nothing may be taken in.
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(request->IsDone());
  EXPECT_EQ(request->Result(), HttpResult::InProgress);
  EXPECT_EQ(client_.InFlight(), 1);

  const auto deadline = std::chrono::steady_clock::now() + 5s;
  // Each pass runs one frame, and so one Pump; the sleep gives the sockets real time between
  // frames.
  while (!request->IsDone() && std::chrono::steady_clock::now() < deadline) {
    world_.RunFrames(1);
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(request->Result(), HttpResult::Success);
  EXPECT_EQ(completions, 1);
}

TEST_F(HttpClientTest, CompletionCallbackRunsOnceOnThePumpingThreadWithTheFinishedRequest) {
  int calls = 0;
  std::thread::id caller;
  HttpResult seen = HttpResult::InProgress;
  const auto request = client_.Post(Url("/ping"), "{}", {}, [&](const HttpRequest& done) {
    ++calls;
    caller = std::this_thread::get_id();
    seen = done.Result();
  });
  EXPECT_EQ(calls, 0) << "never from inside Post";
  ASSERT_TRUE(PumpUntilDone(request));
  // Extra pumps after the end would show a callback that was kept and called again.
  for (int i = 0; i < 20; ++i) client_.Pump();

  EXPECT_EQ(calls, 1);
  EXPECT_EQ(caller, std::this_thread::get_id());
  EXPECT_EQ(seen, HttpResult::Success);
}

TEST_F(HttpClientTest, FailuresToStartAlsoReportThroughPumpNotPost) {
  int calls = 0;
  // A colon is not allowed in a header name, so this request fails before anything is sent.
  const auto request = client_.Post(Url("/x"), "{}", {{"Bad:Name", "v"}}, [&](const HttpRequest&) { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(request->IsDone());
  // One Pump is enough, as there is no network to wait for. Holding the failure until now means
  // that the caller has the handle before the callback runs.
  client_.Pump();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
}

TEST_F(HttpClientTest, CallbackMayStartTheNextRequest) {
  HttpRequestHandle second;
  // Posts from inside Pump, so the client has to accept a new request while it is still reporting
  // a finished one.
  const auto first = client_.Post(Url("/first"), "{}", {}, [&](const HttpRequest&) {
    second = client_.Post(Url("/second"), R"({"n":2})");
  });
  ASSERT_TRUE(PumpUntilDone(first));
  // The callback must have run by the time the first request counts as done.
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(PumpUntilDone(second));
  EXPECT_EQ(second->Result(), HttpResult::Success);
  ASSERT_EQ(collector_.Received().size(), 2u);
  EXPECT_EQ(collector_.Received()[1].path, "/second");
}

TEST_F(HttpClientTest, DestroyingTheClientCancelsWhatIsInFlightWithoutCallbacks) {
  collector_.SetHangPath("/hang");
  // A client of the test's own, so that it can be destroyed while the fixture's collector is still
  // holding the request.
  auto client = std::make_unique<HttpClient>();
  int calls = 0;
  const auto request = client->Post(Url("/hang"), "{}", {}, [&](const HttpRequest&) { ++calls; });
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  // A row appears even though no answer is sent, which makes it the sign that the request has
  // arrived.
  while (collector_.Received().empty() && std::chrono::steady_clock::now() < deadline) {
    client->Pump();
    std::this_thread::sleep_for(2ms);
  }
  ASSERT_EQ(collector_.Received().size(), 1u) << "the request must be on the wire before the client goes";

  client.reset();
  // The handle outlives its client and must still end in a final state, or code waiting on it
  // would wait forever.
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
  EXPECT_NE(request->Error().find("cancelled"), std::string::npos);
  EXPECT_EQ(calls, 0);
}

TEST(HttpTimeoutsTest, OutOfRangeTimeoutsAreBoundedAndLogged) {
  TestWorld world;
  HttpClient client;
  struct Case {
    HttpTimeouts given;
    HttpTimeouts kept;
  };
  const HttpTimeouts defaults;
  // Zero and negative values fall back to the defaults, while 1e9 seconds is cut to 300. Both
  // values of a pair are out of range, yet they share one log line.
  for (const Case& c : {Case{{0.0, -1.0}, defaults}, Case{{1e9, 1e9}, {300.0, 300.0}}}) {
    world.Logs().Clear();
    client.SetTimeouts(c.given);
    EXPECT_EQ(client.Timeouts().connectSeconds, c.kept.connectSeconds);
    EXPECT_EQ(client.Timeouts().totalSeconds, c.kept.totalSeconds);
    EXPECT_EQ(world.Logs().Count("HTTP timeouts out of range"), 1);
  }
}

}  // namespace
}  // namespace engine::testing
