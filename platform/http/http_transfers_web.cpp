#include <emscripten.h>

#include <string_view>
#include <map>

#include "platform/http/http_transfers.h"

// The browser's fetch carries the requests. Its promises settle between frames, into a table of
// the page's own; Advance reads the settled ones out at the frame's HTTP pump, so callbacks run
// where they do on the desktop. A POST small enough to be kept alive outlives a closed tab, so a
// session sent as the page goes away still arrives.

// States of a fetch as the page's table keeps them.
enum FetchState { kFetchRunning = 0, kFetchReplied = 1, kFetchFailed = 2, kFetchTooLarge = 3 };

// clang-format off
EM_JS(int, orvane_fetch_start, (const char* method, const char* url, const char* headerLines, const char* body,
                                int bodyLength, int timeoutMillis, int maxReplyBytes), {
  const fetches = Module.orvaneFetches || (Module.orvaneFetches = {next: 1, table: new Map()});
  const id = fetches.next++;
  const entry = {state: 0, status: 0, bytes: null, error: "", controller: new AbortController()};
  fetches.table.set(id, entry);
  const headers = new Headers();
  const lines = UTF8ToString(headerLines).split("\n");
  for (let i = 0; i + 1 < lines.length; i += 2) headers.append(lines[i], lines[i + 1]);
  const verb = UTF8ToString(method);
  const init = {method: verb, headers: headers, signal: entry.controller.signal, credentials: "omit",
                cache: "no-store", redirect: "follow"};
  if (verb === "POST") {
    init.body = HEAPU8.slice(body, body + bodyLength);
    // The browser keeps at most 64 KiB of such bodies in flight.
    init.keepalive = bodyLength <= 60000;
  }
  const timer = setTimeout(() => entry.controller.abort(), timeoutMillis);
  const fail = (state, why) => { entry.state = state; entry.error = why; };
  fetch(UTF8ToString(url), init).then(async (response) => {
    entry.status = response.status;
    const length = Number(response.headers.get("Content-Length") || 0);
    if (length > maxReplyBytes) return fail(3, "");
    const bytes = new Uint8Array(await response.arrayBuffer());
    if (bytes.length > maxReplyBytes) return fail(3, "");
    entry.bytes = bytes;
    entry.state = 1;
  }).catch((error) => {
    fail(2, entry.controller.signal.aborted ? "timed out" : String(error && error.message || error));
  }).finally(() => clearTimeout(timer));
  return id;
});

EM_JS(int, orvane_fetch_state, (int id), {
  const entry = Module.orvaneFetches.table.get(id);
  return entry ? entry.state : 2;
});

EM_JS(int, orvane_fetch_status, (int id), { return Module.orvaneFetches.table.get(id).status; });

EM_JS(int, orvane_fetch_reply_length, (int id), {
  const entry = Module.orvaneFetches.table.get(id);
  return entry.bytes ? entry.bytes.length : 0;
});

EM_JS(int, orvane_fetch_error_length, (int id), {
  return lengthBytesUTF8(Module.orvaneFetches.table.get(id).error) + 1;
});

// Copies the reply and the error out and forgets the fetch.
EM_JS(void, orvane_fetch_take, (int id, char* reply, char* error, int errorCapacity), {
  const entry = Module.orvaneFetches.table.get(id);
  if (entry.bytes) HEAPU8.set(entry.bytes, reply);
  stringToUTF8(entry.error, error, errorCapacity);
  Module.orvaneFetches.table.delete(id);
});

EM_JS(void, orvane_fetch_cancel, (int id), {
  const entry = Module.orvaneFetches.table.get(id);
  if (entry) entry.controller.abort();
  Module.orvaneFetches.table.delete(id);
});
// clang-format on

namespace engine {
namespace {

bool FetchableUrl(std::string_view url) { return url.starts_with("http://") || url.starts_with("https://"); }

// What the fetch left, as the client's result.
void Conclude(HttpRequest& request, int id) {
  const int state = orvane_fetch_state(id);
  const int status = state == kFetchFailed ? 0 : orvane_fetch_status(id);
  std::string reply(static_cast<size_t>(orvane_fetch_reply_length(id)), '\0');
  std::string error(static_cast<size_t>(orvane_fetch_error_length(id)), '\0');
  orvane_fetch_take(id, reply.data(), error.data(), static_cast<int>(error.size()));
  error.resize(error.size() - 1);
  switch (state) {
    case kFetchReplied:
      if (status >= 400) {
        return HttpTransfers::Finish(request, HttpResult::ProtocolError, status, std::move(reply), "HTTP " + std::to_string(status));
      }
      return HttpTransfers::Finish(request, HttpResult::Success, status, std::move(reply), {});
    case kFetchTooLarge:
      return HttpTransfers::Finish(request, HttpResult::DataProcessingError, status, {},
                                   "reply larger than " + std::to_string(HttpClient::kMaxReplyBytes) + " bytes");
    default:
      // The browser says no more than "failed" for a refused connection, a blocked cross-origin
      // reply or a name that does not resolve.
      return HttpTransfers::Finish(request, HttpResult::ConnectionError, 0, {}, error.empty() ? "network error" : error);
  }
}

}  // namespace

struct HttpTransfers::Backend {
  std::map<int, std::unique_ptr<HttpTransfer>> active;  // by fetch id, so replies are delivered in the order sent
};

HttpTransfers::HttpTransfers() : backend_(std::make_unique<Backend>()) {}

HttpTransfers::~HttpTransfers() {
  for (auto& [id, transfer] : backend_->active) {
    orvane_fetch_cancel(id);
    Finish(*transfer->request, HttpResult::ConnectionError, 0, {}, "cancelled: the HTTP client was shut down");
  }
}

std::string HttpTransfers::Start(std::unique_ptr<HttpTransfer>& transfer, const HttpTimeouts& timeouts) {
  const HttpRequest& request = *transfer->request;
  // The page may fetch data: and blob: URLs too; URLs come from data, so only the web's two.
  if (!FetchableUrl(request.Url())) return "only http and https URLs are fetched";
  std::string headerLines;
  for (const HttpHeader& header : transfer->headers) headerLines += header.name + "\n" + header.value + "\n";
  const int id = orvane_fetch_start(request.Method().c_str(), request.Url().c_str(), headerLines.c_str(),
                                    transfer->body.data(), static_cast<int>(transfer->body.size()),
                                    static_cast<int>(timeouts.totalSeconds * 1000.0),
                                    static_cast<int>(HttpClient::kMaxReplyBytes));
  backend_->active.emplace(id, std::move(transfer));
  return {};
}

std::vector<std::unique_ptr<HttpTransfer>> HttpTransfers::Advance() {
  std::vector<std::unique_ptr<HttpTransfer>> finished;
  for (auto it = backend_->active.begin(); it != backend_->active.end();) {
    if (orvane_fetch_state(it->first) == kFetchRunning) {
      ++it;
      continue;
    }
    Conclude(*it->second->request, it->first);
    finished.push_back(std::move(it->second));
    it = backend_->active.erase(it);
  }
  return finished;
}

bool HttpClient::RepliesArriveWhileWaiting() { return false; }

int HttpTransfers::InFlight() const { return static_cast<int>(backend_->active.size()); }

}  // namespace engine
