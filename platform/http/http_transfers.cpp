#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/http/curl_library.h"
#include "platform/http/http_transfers.h"
#include "platform/scene/log.h"

namespace engine {
namespace {

constexpr long kMaxRedirects = 5;

// curl reads a timeout of 0 as "wait forever", so anything shorter than a millisecond is one.
long Millis(double seconds) { return std::max(1L, std::lround(seconds * 1000.0)); }

bool HasHeader(const HttpHeaders& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(), [&](const HttpHeader& header) {
    return std::equal(header.name.begin(), header.name.end(), name.begin(), name.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
  });
}

// A transfer while curl has it: its easy handle and what curl writes into.
struct CurlTransfer {
  explicit CurlTransfer(const CurlLibrary& library) : curl(library) {}

  const CurlLibrary& curl;
  std::unique_ptr<HttpTransfer> transfer;
  std::string reply;
  bool replyTooLarge = false;
  curl_slist* headers = nullptr;
  CURL* easy = nullptr;
  char error[CURL_ERROR_SIZE] = {};

  ~CurlTransfer() {
    if (easy) curl.easyCleanup(easy);
    curl.slistFreeAll(headers);
  }

  void AddHeader(const std::string& line) {
    if (curl_slist* grown = curl.slistAppend(headers, line.c_str())) headers = grown;
  }

  static std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto& self = *static_cast<CurlTransfer*>(user);
    const std::size_t bytes = size * count;
    if (self.reply.size() + bytes > HttpClient::kMaxReplyBytes) {
      self.replyTooLarge = true;
      return 0;  // curl ends the transfer with a write error
    }
    self.reply.append(data, bytes);
    return bytes;
  }

  // Every option, or the first that curl refused.
  CURLcode Configure(const HttpTimeouts& timeouts) {
    const HttpRequest& request = *transfer->request;
    const bool post = request.Method() == "POST";
    for (const HttpHeader& header : transfer->headers) AddHeader(header.name + ": " + header.value);
    if (post) {
      // Without these curl would label the body as a form and, for larger bodies, wait for a
      // "100 Continue" that many servers never send.
      if (!HasHeader(transfer->headers, "Content-Type")) AddHeader("Content-Type:");
      AddHeader("Expect:");
    }
    CURLcode set = CURLE_OK;
    const auto option = [&set](CURLcode code) {
      if (set == CURLE_OK) set = code;
    };
    option(curl.easySetopt(easy, CURLOPT_URL, request.Url().c_str()));
    option(curl.easySetopt(easy, CURLOPT_PRIVATE, this));
    option(curl.easySetopt(easy, CURLOPT_ERRORBUFFER, error));
    option(curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, &CurlTransfer::Receive));
    option(curl.easySetopt(easy, CURLOPT_WRITEDATA, this));
    // Signals would interrupt the game's main thread; the resolver times out on its own.
    option(curl.easySetopt(easy, CURLOPT_NOSIGNAL, 1L));
    option(curl.easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Millis(timeouts.connectSeconds)));
    option(curl.easySetopt(easy, CURLOPT_TIMEOUT_MS, Millis(timeouts.totalSeconds)));
    option(curl.easySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
    option(curl.easySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
    // URLs come from data: no file://, no other protocols, on the first hop or after a redirect.
    option(curl.easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
    option(curl.easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
    option(curl.easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L));
    option(curl.easySetopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects));
    option(curl.easySetopt(easy, CURLOPT_ACCEPT_ENCODING, ""));
    option(curl.easySetopt(easy, CURLOPT_HTTPHEADER, headers));
    if (post) {
      option(curl.easySetopt(easy, CURLOPT_POST, 1L));
      option(curl.easySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->body.size())));
      option(curl.easySetopt(easy, CURLOPT_POSTFIELDS, transfer->body.data()));
    } else {
      option(curl.easySetopt(easy, CURLOPT_HTTPGET, 1L));
    }
    return set;
  }

  void Conclude(CURLcode code) {
    long status = 0;
    curl.easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    const int httpCode = static_cast<int>(status);
    HttpRequest& request = *transfer->request;
    if (code == CURLE_OK) {
      if (httpCode >= 400) {
        return HttpTransfers::Finish(request, HttpResult::ProtocolError, httpCode, std::move(reply),
                                     "HTTP " + std::to_string(httpCode));
      }
      return HttpTransfers::Finish(request, HttpResult::Success, httpCode, std::move(reply), {});
    }
    std::string why = error[0] != '\0' ? error : curl.easyStrerror(code);
    if (replyTooLarge) {
      return HttpTransfers::Finish(request, HttpResult::DataProcessingError, httpCode, std::move(reply),
                                   "reply larger than " + std::to_string(HttpClient::kMaxReplyBytes) + " bytes");
    }
    const HttpResult result = code == CURLE_BAD_CONTENT_ENCODING ? HttpResult::DataProcessingError : HttpResult::ConnectionError;
    HttpTransfers::Finish(request, result, httpCode, std::move(reply), std::move(why));
  }
};

}  // namespace

// One multi handle, and the transfers it runs by their easy handles.
struct HttpTransfers::Backend {
  const CurlLibrary* curl = nullptr;
  CURLM* multi = nullptr;
  bool openFailed = false;
  std::unordered_map<CURL*, std::unique_ptr<CurlTransfer>> active;

  // Curl (and the TLS library under it, which touches megabytes of its code as it starts) is
  // loaded and brought up by the first request: a run that sends nothing never pays for it.
  bool Open() {
    if (multi || openFailed) return multi != nullptr;
    curl = CurlLibrary::Get();
    if (curl) multi = curl->multiInit();
    openFailed = !multi;
    if (openFailed) log::Error("HTTP client unavailable: curl could not be initialised; every request will fail");
    return multi != nullptr;
  }
};

HttpTransfers::HttpTransfers() : backend_(std::make_unique<Backend>()) {}

HttpTransfers::~HttpTransfers() {
  for (auto& [easy, active] : backend_->active) {
    backend_->curl->multiRemoveHandle(backend_->multi, easy);
    Finish(*active->transfer->request, HttpResult::ConnectionError, 0, {}, "cancelled: the HTTP client was shut down");
  }
  backend_->active.clear();
  if (backend_->multi) backend_->curl->multiCleanup(backend_->multi);
}

std::string HttpTransfers::Start(std::unique_ptr<HttpTransfer>& transfer, const HttpTimeouts& timeouts) {
  if (!backend_->Open()) return "HTTP client unavailable";
  const CurlLibrary& curl = *backend_->curl;
  auto active = std::make_unique<CurlTransfer>(curl);
  active->easy = curl.easyInit();
  if (!active->easy) return "could not create a transfer";
  active->transfer = std::move(transfer);
  const auto giveBack = [&](std::string why) {
    transfer = std::move(active->transfer);
    return why;
  };
  if (const CURLcode set = active->Configure(timeouts); set != CURLE_OK) return giveBack(curl.easyStrerror(set));
  if (const CURLMcode added = curl.multiAddHandle(backend_->multi, active->easy); added != CURLM_OK) {
    return giveBack(curl.multiStrerror(added));
  }
  CURL* easy = active->easy;
  backend_->active.emplace(easy, std::move(active));
  // Gets the resolve and the connect going now rather than a frame later; never waits.
  int running = 0;
  curl.multiPerform(backend_->multi, &running);
  return {};
}

std::vector<std::unique_ptr<HttpTransfer>> HttpTransfers::Advance() {
  std::vector<std::unique_ptr<HttpTransfer>> finished;
  if (!backend_->multi) return finished;
  const CurlLibrary& curl = *backend_->curl;
  int running = 0;
  curl.multiPerform(backend_->multi, &running);
  int queued = 0;
  while (CURLMsg* message = curl.multiInfoRead(backend_->multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    const auto found = backend_->active.find(message->easy_handle);
    if (found == backend_->active.end()) continue;
    std::unique_ptr<CurlTransfer> active = std::move(found->second);
    backend_->active.erase(found);
    curl.multiRemoveHandle(backend_->multi, active->easy);
    active->Conclude(message->data.result);
    finished.push_back(std::move(active->transfer));
  }
  return finished;
}

bool HttpClient::RepliesArriveWhileWaiting() { return true; }

int HttpTransfers::InFlight() const { return static_cast<int>(backend_->active.size()); }

}  // namespace engine
