// The collector under a hostile or broken client: raw sockets, since a well-behaved HTTP client
// cannot be made to dribble, lie about its length or stall on purpose.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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

class CollectorLimitsTest : public ::testing::Test {
 protected:
  void Begin(double requestSeconds, int workers = 64) {
    collector_ = std::make_unique<Collector>(CollectorOptions{.requestSeconds = requestSeconds, .workers = workers});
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

// When every worker is taken, a request that waits past its deadline is answered 503 and never
// stored: by then its client has given up and will send it again.
TEST_F(CollectorLimitsTest, ARequestThatWaitedPastItsDeadlineForAWorkerIsNeverStored) {
  Begin(0.3, 2);
  // Each holds a worker until the silence timeout drops it.
  RawClient first(Port());
  RawClient second(Port());
  ASSERT_TRUE(first.Send(Head("Content-Length: 100") + "{\"par"));
  ASSERT_TRUE(second.Send(Head("Content-Length: 100") + "{\"par"));
  std::this_thread::sleep_for(100ms);
  RawClient waiting(Port());
  ASSERT_TRUE(waiting.Send(Head("Content-Length: 8") + R"({"n":42})"));
  EXPECT_EQ(waiting.Status(), 503);
  EXPECT_TRUE(collector_->Received().empty());
}

}  // namespace
}  // namespace engine::testing
