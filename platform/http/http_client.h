#pragma once
// The HTTP system: requests start without blocking and advance only in Pump, which the frame
// driver calls once per frame (its httpPump stage). Completion callbacks therefore run on the
// main thread, inside Pump, never during Post or Get. TLS peers and host names are always
// verified. Destroying the client cancels whatever is still in flight, without callbacks.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/http/http_request.h"

namespace engine {

struct HttpHeader {
  std::string name;
  std::string value;
};
using HttpHeaders = std::vector<HttpHeader>;

// Seconds of real time. Both apply to requests started after they are set.
struct HttpTimeouts {
  double connectSeconds = 10.0;  // until the connection (and its TLS handshake) is up
  double totalSeconds = 30.0;    // the whole request, connecting included
};

class HttpTransfers;
struct HttpTransfer;

// A finished request's outcome, as a recording keeps it.
struct HttpReply {
  HttpResult result = HttpResult::ConnectionError;
  int status = 0;
  std::string body;
  std::string error;
};

// Answers requests in place of the network (a replay, from its recording). Requests are
// numbered from 0 in the order they start.
class HttpReplies {
 public:
  virtual ~HttpReplies() = default;
  // The reply to request `index` when it arrives at this pump; none while it is on its way.
  virtual std::optional<HttpReply> Arrived(uint64_t index) = 0;
};

class HttpClient {
 public:
  using Completion = std::function<void(const HttpRequest&)>;
  // Hears each request as it finishes, with its number, before its callback.
  using Observer = std::function<void(uint64_t index, const HttpRequest&)>;

  // Timeouts are clamped to (0, kMaxTimeoutSeconds]: a request that can hang forever would
  // keep its callback's owner waiting with no way to notice.
  static constexpr double kMaxTimeoutSeconds = 300.0;
  // Replies above this size end as DataProcessingError rather than filling memory.
  static constexpr std::size_t kMaxReplyBytes = 16u * 1024u * 1024u;

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Only http and https URLs are fetched (redirects included, at most 5). A POST without a
  // Content-Type header is sent without one. `onComplete` may be empty.
  HttpRequestHandle Post(std::string url, std::string body, HttpHeaders headers = {},
                         Completion onComplete = {});
  HttpRequestHandle Get(std::string url, HttpHeaders headers = {}, Completion onComplete = {});

  // Advances every transfer without waiting, then finishes the completed ones: each failure is
  // logged in one line (URL without its query) and each callback runs once.
  void Pump();

  // Nothing is sent from here on: every request waits for its reply from `replies`, which must
  // outlive the client. Callbacks still run in Pump.
  void AnswerFrom(HttpReplies& replies) { replies_ = &replies; }
  void SetObserver(Observer observer) { observer_ = std::move(observer); }

  void SetTimeouts(const HttpTimeouts& timeouts);
  const HttpTimeouts& Timeouts() const { return timeouts_; }
  // Requests started and not yet finished by Pump.
  int InFlight() const;
  // Whether pumping in a loop can see a reply arrive. In the browser replies come only while
  // the page's thread is free, between frames, so a caller that would wait for one must not.
  static bool RepliesArriveWhileWaiting();

 private:
  HttpRequestHandle Start(std::string method, std::string url, std::string body, HttpHeaders headers,
                          Completion onComplete);
  // Moves the requests whose replies have arrived to `finished`, filled in.
  void TakeReplies(std::vector<std::unique_ptr<HttpTransfer>>& finished);

  HttpTimeouts timeouts_;
  std::unique_ptr<HttpTransfers> transfers_;
  std::vector<std::unique_ptr<HttpTransfer>> failedAtStart_;  // reported by the next Pump
  HttpReplies* replies_ = nullptr;
  std::vector<std::unique_ptr<HttpTransfer>> awaitingReplies_;  // in start order
  Observer observer_;
  uint64_t started_ = 0;
};

}  // namespace engine
