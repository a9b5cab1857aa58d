#pragma once
// One HTTP request as its caller sees it. The client fills it in from its Pump; callers only
// read it. Handles are shared, so a caller may keep one and read it after completion, and even
// after the client is gone (outstanding requests then read as cancelled).

#include <memory>
#include <string>

namespace engine {

enum class HttpResult {
  InProgress,
  Success,              // a reply with a status below 400
  ConnectionError,      // no usable reply: refused, unresolved, timed out, TLS failure, cancelled
  ProtocolError,        // the server answered 4xx or 5xx; Text() holds its reply
  DataProcessingError,  // a reply arrived but could not be taken in (too large, bad encoding)
};

class HttpRequest {
 public:
  HttpRequest(std::string method, std::string url) : method_(std::move(method)), url_(std::move(url)) {}

  const std::string& Method() const { return method_; }
  const std::string& Url() const { return url_; }

  bool IsDone() const { return result_ != HttpResult::InProgress; }
  HttpResult Result() const { return result_; }
  // The HTTP status of the reply; 0 when none arrived.
  int ResponseCode() const { return responseCode_; }
  // The reply body, once done; whatever arrived, also for protocol errors.
  const std::string& Text() const { return text_; }
  // Why the request failed, for logs; empty on success.
  const std::string& Error() const { return error_; }

 private:
  friend class HttpTransfers;  // fills it in

  std::string method_;
  std::string url_;
  HttpResult result_ = HttpResult::InProgress;
  int responseCode_ = 0;
  std::string text_;
  std::string error_;
};

using HttpRequestHandle = std::shared_ptr<const HttpRequest>;

}  // namespace engine
