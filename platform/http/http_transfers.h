#pragma once
// Where the client's requests travel: libcurl's multi interface on the desktop
// (http_transfers.cpp), the browser's fetch on the web (http_transfers_web.cpp). The client
// checks the request and delivers the results; the transfers only move bytes and fill the
// request in. Private to platform/http.

#include <memory>
#include <string>
#include <vector>

#include "platform/http/http_client.h"

namespace engine {

struct HttpTransfer {
  std::shared_ptr<HttpRequest> request;
  std::string body;
  HttpHeaders headers;  // already checked: no line breaks, no colon in a name
  HttpClient::Completion onComplete;
  std::string startError;  // why it never started; the client reports it at the next Pump
  uint64_t index = 0;      // the client's count of requests started before it
};

class HttpTransfers {
 public:
  HttpTransfers();
  // Whatever is still in flight ends as a ConnectionError ("cancelled"), without callbacks.
  ~HttpTransfers();
  HttpTransfers(const HttpTransfers&) = delete;
  HttpTransfers& operator=(const HttpTransfers&) = delete;

  // Starts the transfer without waiting and takes it; or leaves it with the caller and says why
  // it could not start.
  std::string Start(std::unique_ptr<HttpTransfer>& transfer, const HttpTimeouts& timeouts);
  // The transfers that have finished since the last call, their requests filled in.
  std::vector<std::unique_ptr<HttpTransfer>> Advance();
  int InFlight() const;

  static void Finish(HttpRequest& request, HttpResult result, int code, std::string text, std::string error);

 private:
  struct Backend;
  std::unique_ptr<Backend> backend_;
};

}  // namespace engine
