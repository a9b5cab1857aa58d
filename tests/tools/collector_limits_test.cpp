// The collector under a hostile or broken client: raw sockets, since a well-behaved HTTP client
// cannot be made to dribble, lie about its length or stall on purpose.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/http/loopback_fixture.h"
#include "tools/collector/collector.h"

namespace engine::testing {

using Orvane::Collector;
using Orvane::CollectorOptions;
using Orvane::kSessionPath;
namespace {

using namespace std::chrono_literals;

class RawClient {
 public:
  explicit RawClient(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawClient() { close(fd_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool Connected() const { return connected_; }
  // False once the server has closed or reset the connection.
  bool Send(const std::string& bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // True once the server closes the connection without a word, within `limit`.
  bool ClosedQuietly(std::chrono::milliseconds limit = 2s) {
    pollfd ready{fd_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(limit.count())) <= 0) return false;
    char byte;
    return recv(fd_, &byte, 1, 0) <= 0;
  }
  // The status code of the reply, 0 when none came within `limit` or the connection closed.
  int Status(std::chrono::milliseconds limit = 5s) {
    std::string reply;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (reply.find("\r\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd ready{fd_, POLLIN, 0};
      if (poll(&ready, 1, 20) <= 0) continue;
      char buffer[512];
      const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      reply.append(buffer, static_cast<size_t>(got));
    }
    return reply.starts_with("HTTP/1.1 ") ? std::stoi(reply.substr(9, 3)) : 0;
  }

 private:
  int fd_;
  bool connected_ = false;
};

std::string Head(const std::string& lengthHeader) {
  return "POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" + lengthHeader + "\r\n\r\n";
}

std::string Chunk(const std::string& data) {
  char size[16];
  std::snprintf(size, sizeof size, "%zx\r\n", data.size());
  return size + data + "\r\n";
}

// A session document as the game posts it, small enough to dribble.
std::string SessionBody(const std::string& key) { return R"({"device_key":"d","session":{"key":")" + key + R"("}})"; }

std::string SessionHead(const std::string& extraHeaders) {
  return std::string("POST ") + kSessionPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
         extraHeaders + "\r\n";
}

std::string Length(const std::string& body) { return "Content-Length: " + std::to_string(body.size()) + "\r\n"; }

class CollectorLimitsTest : public ::testing::Test {
 protected:
  void Begin(double requestSeconds, int workers = 16) {
    collector_ = std::make_unique<Collector>(CollectorOptions{
        .requestSeconds = requestSeconds, .workers = workers, .otherPaths = Orvane::OtherPaths::StoredForTests});
    ASSERT_TRUE(collector_->Start());
  }
  int Port() const { return collector_->Port(); }

  TestWorld world_;
  std::unique_ptr<Collector> collector_;
};

// A body past the cap is refused however it is sent, and nothing of it is kept; memory stays
// bounded because reading stops at the cap.
TEST_F(CollectorLimitsTest, BodiesPastTheCapAreRefusedWhetherDeclaredOrChunked) {
  Begin(10.0);
  RawClient declared(Port());
  ASSERT_TRUE(declared.Send(Head("Content-Length: 1073741824")));
  EXPECT_EQ(declared.Status(), 413);

  RawClient chunked(Port());
  ASSERT_TRUE(chunked.Send(Head("Transfer-Encoding: chunked")));
  const std::string piece = Chunk("[" + std::string(65534, ' ') + "]");
  bool refused = false;
  for (int i = 0; i < 1024 && !refused; ++i) refused = !chunked.Send(piece);  // 64 MiB at most
  EXPECT_TRUE(refused || chunked.Status() == 413);

  RawClient small(Port());
  ASSERT_TRUE(small.Send(Head("Transfer-Encoding: chunked") + Chunk("[1,") + Chunk("2]") + "0\r\n\r\n"));
  EXPECT_EQ(small.Status(), 200);
  ASSERT_EQ(collector_->Received().size(), 1u);
  EXPECT_EQ(collector_->Received()[0].body, "[1,2]");
}

// A client that dribbles its body past the deadline gets a 503 and its body is never stored,
// even when the last byte finally arrives.
TEST_F(CollectorLimitsTest, ABodyDribbledPastTheDeadlineIsAnswered503AndNotStored) {
  Begin(0.5);
  RawClient slow(Port());
  ASSERT_TRUE(slow.Send(Head("Content-Length: 13")));
  const std::string body = R"({"late":true})";
  bool refused = false;
  for (size_t i = 0; i + 1 < body.size() && !refused; ++i) {
    refused = !slow.Send(body.substr(i, 1));
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_EQ(slow.Status(), 503);
  EXPECT_TRUE(collector_->Received().empty());
}

// The deadline counts from the connection's arrival, so a request line and headers sent a
// byte at a time, each byte soon enough to keep the connection alive, still end there.
TEST_F(CollectorLimitsTest, HeadersDribbledPastTheDeadlineAreAnswered503AndNotStored) {
  Begin(0.5);
  RawClient slow(Port());
  const std::string request = SessionHead(Length(SessionBody("late"))) + SessionBody("late");
  const auto started = std::chrono::steady_clock::now();
  bool refused = false;
  for (size_t i = 0; i + 1 < request.size() && !refused && std::chrono::steady_clock::now() - started < 2s; ++i) {
    refused = !slow.Send(request.substr(i, 1));
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(slow.Status(), 503);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s) << "cut off at the deadline, not at the last byte";
  EXPECT_TRUE(collector_->Sessions().empty());
}

// Forty clients that open a request and stall do not hold up an honest upload.
TEST_F(CollectorLimitsTest, SlowClientsDoNotDelayANormalUpload) {
  Begin(10.0);
  std::vector<std::unique_ptr<RawClient>> stalled;
  for (int i = 0; i < 40; ++i) {
    stalled.push_back(std::make_unique<RawClient>(Port()));
    ASSERT_TRUE(stalled.back()->Send(Head("Content-Length: 100") + "{\"par"));
  }
  HttpClient client;
  const auto request = client.Post("http://127.0.0.1:" + std::to_string(Port()) + "/upload", R"({"ok":1})");
  ASSERT_TRUE(PumpUntilDone(client, request, 5s));
  EXPECT_EQ(request->ResponseCode(), 200);
  EXPECT_EQ(collector_->Received().size(), 1u);
}

// Two thousand connections that never send a byte and two hundred that send their headers a
// byte at a time cost the collector no thread: an honest upload beside them is answered at
// once, and every one of them is shed in the end.
TEST_F(CollectorLimitsTest, IdleAndDribblingConnectionsDoNotDelayAnUpload) {
  Begin(10.0);
  std::vector<std::unique_ptr<RawClient>> idle;
  for (int i = 0; i < 2000; ++i) {
    idle.push_back(std::make_unique<RawClient>(Port()));
    ASSERT_TRUE(idle.back()->Connected());
  }
  std::vector<std::unique_ptr<RawClient>> dribbling;
  for (int i = 0; i < 200; ++i) dribbling.push_back(std::make_unique<RawClient>(Port()));
  std::atomic<bool> done = false;
  std::thread dribbler([&] {
    const std::string head = SessionHead("X-Padding: " + std::string(4000, 'x') + "\r\n");
    for (size_t at = 0; !done && at < head.size(); ++at) {
      for (const auto& client : dribbling) client->Send(head.substr(at, 1));
      std::this_thread::sleep_for(100ms);
    }
  });
  std::this_thread::sleep_for(300ms);

  HttpClient client;
  const auto request =
      client.Post("http://127.0.0.1:" + std::to_string(Port()) + kSessionPath, SessionBody("honest"));
  // Answered before the idle ones are shed (2 s of silence) and while the dribblers still hold
  // theirs, so neither kind can be what let it in; it takes milliseconds, the margin is for a
  // loaded or sanitized build.
  const bool answered = PumpUntilDone(client, request, 1900ms);
  done = true;
  dribbler.join();
  ASSERT_TRUE(answered) << "an upload must be answered while the idle connections are still open";
  EXPECT_EQ(request->ResponseCode(), 200);
  EXPECT_EQ(collector_->Sessions().size(), 1u);
  EXPECT_TRUE(idle.front()->ClosedQuietly(3s)) << "an idle connection is closed without an answer";
}

// At the bound of open connections the oldest one still sending is closed for each newcomer,
// so whoever holds the most idle sockets loses them and an upload still gets in.
TEST(CollectorSheddingTest, AtTheBoundTheOldestIdleConnectionsAreClosed) {
  TestWorld world;
  Collector collector({.maxConnections = 50});
  ASSERT_TRUE(collector.Start());
  std::vector<std::unique_ptr<RawClient>> idle;
  for (int i = 0; i < 60; ++i) idle.push_back(std::make_unique<RawClient>(collector.Port()));
  std::this_thread::sleep_for(200ms);
  HttpClient client;
  const auto request =
      client.Post("http://127.0.0.1:" + std::to_string(collector.Port()) + kSessionPath, SessionBody("in"));
  ASSERT_TRUE(PumpUntilDone(client, request, 5s));
  EXPECT_EQ(request->ResponseCode(), 200);
  EXPECT_TRUE(idle.front()->ClosedQuietly()) << "the first idle connection was closed";
  EXPECT_FALSE(idle.back()->ClosedQuietly(100ms)) << "the last is still open";
}

// Anything two parsers could read two ways is refused, and nothing of it is stored.
TEST_F(CollectorLimitsTest, AmbiguousOrMalformedRequestsAreRefused) {
  Begin(10.0);
  const std::string body = SessionBody("k");
  std::string deep(100000, '[');
  deep += std::string(100000, ']');
  const std::string deepSession = R"({"session":{"key":"deep","x":)" + deep + "}}";
  const struct {
    const char* attack;
    std::string request;
    int status;
  } cases[] = {
      {"two Content-Length", SessionHead(Length(body) + Length(body)) + body, 400},
      {"two different Content-Length", SessionHead(Length(body) + "Content-Length: 2\r\n") + body, 400},
      {"Content-Length and chunked", SessionHead(Length(body) + "Transfer-Encoding: chunked\r\n") + Chunk(body) + "0\r\n\r\n", 400},
      {"unknown Transfer-Encoding", SessionHead("Transfer-Encoding: xchunked\r\n") + Chunk(body) + "0\r\n\r\n", 400},
      {"signed Content-Length", SessionHead("Content-Length: +" + std::to_string(body.size()) + "\r\n") + body, 400},
      {"NUL in a header", SessionHead(std::string("X-Note: a") + '\0' + "b\r\n" + Length(body)) + body, 400},
      {"NUL in the body", SessionHead("Content-Length: " + std::to_string(body.size() + 2) + "\r\n") + body + '\0' + "x", 400},
      {"text after the JSON", SessionHead("Content-Length: " + std::to_string(body.size() + 4) + "\r\n") + body + " {} ", 400},
      {"bytes after the declared body", SessionHead(Length(body)) + body + "GET / HTTP/1.1\r\n\r\n", 400},
      {"a bare LF in the head", "POST /v6/analytics/session HTTP/1.1\nHost: x\r\n" + Length(body) + "\r\n" + body, 400},
      {"a folded header", SessionHead(" folded\r\n" + Length(body)) + body, 400},
      {"JSON nested 100,000 deep", SessionHead(Length(deepSession)) + deepSession, 400},
      {"headers past 16 KiB", SessionHead("X-Big: " + std::string(17000, 'x') + "\r\n" + Length(body)) + body, 431},
      {"another protocol", "POST / HTTP/2.0\r\nHost: x\r\n\r\n", 505},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attack);
    RawClient client(Port());
    ASSERT_TRUE(client.Send(c.request));
    EXPECT_EQ(client.Status(), c.status);
  }
  EXPECT_TRUE(collector_->Sessions().empty());
  EXPECT_TRUE(collector_->Received().empty());

  RawClient honest(Port());
  ASSERT_TRUE(honest.Send(SessionHead(Length(body)) + body));
  EXPECT_EQ(honest.Status(), 200) << "the same request, sent once and plainly";
}

// Without the test option the collector keeps nothing but sessions: a post to any other path
// is 404, whatever it holds.
TEST(CollectorPathsTest, OtherPathsAre404AndStoreNothing) {
  TestWorld world;
  Collector collector({});
  ASSERT_TRUE(collector.Start());
  for (const char* path : {"/upload", "/v6/analytics/session/", "/v6/analytics", "/api/funnel"}) {
    SCOPED_TRACE(path);
    RawClient client(collector.Port());
    const std::string body = SessionBody(path);
    ASSERT_TRUE(client.Send(std::string("POST ") + path + " HTTP/1.1\r\nHost: x\r\n" + Length(body) + "\r\n" + body));
    EXPECT_EQ(client.Status(), 404);
  }
  EXPECT_TRUE(collector.Sessions().empty());
  EXPECT_TRUE(collector.Received().empty());
}

// When every worker is held, a whole request that waits past its deadline for one is answered
// 503 and never stored: by then its client has given up and will send it again.
TEST_F(CollectorLimitsTest, ARequestThatWaitedPastItsDeadlineForAWorkerIsNeverStored) {
  Begin(0.3, 2);
  collector_->SetHangPath("/hang");
  // Each holds a worker until the collector stops.
  const std::string hang = "POST /hang HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\n\r\n{}";
  RawClient first(Port());
  RawClient second(Port());
  ASSERT_TRUE(first.Send(hang));
  ASSERT_TRUE(second.Send(hang));
  std::this_thread::sleep_for(100ms);
  RawClient waiting(Port());
  const std::string body = SessionBody("waited");
  ASSERT_TRUE(waiting.Send(SessionHead(Length(body)) + body));
  EXPECT_EQ(waiting.Status(), 503);
  EXPECT_TRUE(collector_->Sessions().empty());
}

}  // namespace
}  // namespace engine::testing
