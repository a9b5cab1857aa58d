#pragma once
// The HTTP system: requests start without blocking and advance only in Pump, which the frame
// driver calls once per frame (its httpPump stage). Completion callbacks therefore run on the
// main thread, inside Pump, never during Post or Get. TLS peers and host names are always
// verified. Destroying the client cancels whatever is still in flight, without callbacks.

#include <cstddef>
#include <functional>
#include <memory>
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

class HttpClient {
 public:
  using Completion = std::function<void(const HttpRequest&)>;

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

  HttpTimeouts timeouts_;
  std::unique_ptr<HttpTransfers> transfers_;
  std::vector<std::unique_ptr<HttpTransfer>> failedAtStart_;  // reported by the next Pump
};

}  // namespace engine
