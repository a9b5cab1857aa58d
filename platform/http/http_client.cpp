#include "platform/http/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/scene/log.h"

namespace engine {
namespace {

constexpr long kMaxRedirects = 5;

// curl_global_init is not thread-safe and must run once per process; a function-local static
// gives exactly that. Cleanup is left to process exit because other clients may still exist.
bool CurlReady() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

// Query strings and user-info can carry keys and passwords; logs get neither.
std::string LoggableUrl(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::string(url);
  const std::size_t hostStart = scheme + 3;
  const std::size_t hostEnd = std::min(url.find('/', hostStart), url.size());
  const std::size_t at = url.substr(0, hostEnd).rfind('@');
  if (at == std::string_view::npos || at < hostStart) return std::string(url);
  return std::string(url.substr(0, hostStart)) + std::string(url.substr(at + 1));
}

// curl reads a timeout of 0 as "wait forever", so anything shorter than a millisecond is one.
long Millis(double seconds) { return std::max(1L, std::lround(seconds * 1000.0)); }

bool ValidHeader(const HttpHeader& header) {
  const auto breaksLine = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
  return !header.name.empty() && header.name.find(':') == std::string::npos && !breaksLine(header.name) &&
         !breaksLine(header.value);
}

bool HasHeader(const HttpHeaders& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(), [&](const HttpHeader& header) {
    return std::equal(header.name.begin(), header.name.end(), name.begin(), name.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
  });
}

}  // namespace

// The curl side of the client: one multi handle and an easy handle per request in flight.
class HttpTransfers {
 public:
  struct Transfer {
    std::shared_ptr<HttpRequest> request;
    std::string body;  // curl reads the POST body from here while the transfer runs
    std::string reply;
    bool replyTooLarge = false;
    curl_slist* headers = nullptr;
    CURL* easy = nullptr;
    HttpClient::Completion onComplete;
    std::string startError;  // why it never reached curl; reported at the next Pump
    char error[CURL_ERROR_SIZE] = {};
  };

  HttpTransfers() = default;

  ~HttpTransfers() {
    for (auto& [easy, transfer] : active_) {
      curl_multi_remove_handle(multi_, easy);
      Finish(*transfer, HttpResult::ConnectionError, 0, "cancelled: the HTTP client was shut down");
      Release(*transfer);
    }
    for (const auto& transfer : failedAtStart_) Finish(*transfer, HttpResult::ConnectionError, 0, transfer->startError);
    if (multi_) curl_multi_cleanup(multi_);
  }

  HttpTransfers(const HttpTransfers&) = delete;
  HttpTransfers& operator=(const HttpTransfers&) = delete;

  void Start(std::unique_ptr<Transfer> transfer, const HttpHeaders& headers, const HttpTimeouts& timeouts) {
    if (!Open()) return FailAtStart(std::move(transfer), "HTTP client unavailable");
    for (const HttpHeader& header : headers) {
      if (!ValidHeader(header)) return FailAtStart(std::move(transfer), "invalid header \"" + header.name + "\"");
    }
    transfer->easy = curl_easy_init();
    if (!transfer->easy) return FailAtStart(std::move(transfer), "could not create a transfer");

    const bool post = transfer->request->Method() == "POST";
    for (const HttpHeader& header : headers) AddHeader(*transfer, header.name + ": " + header.value);
    if (post) {
      // Without these curl would label the body as a form and, for larger bodies, wait for a
      // "100 Continue" that many servers never send.
      if (!HasHeader(headers, "Content-Type")) AddHeader(*transfer, "Content-Type:");
      AddHeader(*transfer, "Expect:");
    }

    CURL* easy = transfer->easy;
    CURLcode set = CURLE_OK;
    const auto option = [&set](CURLcode code) {
      if (set == CURLE_OK) set = code;
    };
    option(curl_easy_setopt(easy, CURLOPT_URL, transfer->request->Url().c_str()));
    option(curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get()));
    option(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error));
    option(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfers::Receive));
    option(curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get()));
    // Signals would interrupt the game's main thread; the resolver times out on its own.
    option(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
    option(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Millis(timeouts.connectSeconds)));
    option(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Millis(timeouts.totalSeconds)));
    option(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
    option(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
    // URLs come from data: no file://, no other protocols, on the first hop or after a redirect.
    option(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
    option(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
    option(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L));
    option(curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects));
    option(curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, ""));
    option(curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers));
    if (post) {
      option(curl_easy_setopt(easy, CURLOPT_POST, 1L));
      option(curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->body.size())));
      option(curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->body.data()));
    } else {
      option(curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L));
    }
    if (set != CURLE_OK) return FailAtStart(std::move(transfer), curl_easy_strerror(set));
    if (const CURLMcode added = curl_multi_add_handle(multi_, easy); added != CURLM_OK) {
      return FailAtStart(std::move(transfer), curl_multi_strerror(added));
    }
    active_.emplace(easy, std::move(transfer));
    // Gets the resolve and the connect going now rather than a frame later; never waits.
    int running = 0;
    curl_multi_perform(multi_, &running);
  }

  // Transfers curl has finished, with their requests filled in, plus those that failed to start.
  std::vector<std::unique_ptr<Transfer>> Advance() {
    std::vector<std::unique_ptr<Transfer>> finished = std::move(failedAtStart_);
    failedAtStart_.clear();
    for (const auto& transfer : finished) Finish(*transfer, HttpResult::ConnectionError, 0, transfer->startError);
    if (!multi_) return finished;
    int running = 0;
    curl_multi_perform(multi_, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      const auto found = active_.find(message->easy_handle);
      if (found == active_.end()) continue;
      std::unique_ptr<Transfer> transfer = std::move(found->second);
      active_.erase(found);
      curl_multi_remove_handle(multi_, transfer->easy);
      Conclude(*transfer, message->data.result);
      Release(*transfer);
      finished.push_back(std::move(transfer));
    }
    return finished;
  }

  int InFlight() const { return static_cast<int>(active_.size() + failedAtStart_.size()); }

 private:
  static std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer.reply.size() + bytes > HttpClient::kMaxReplyBytes) {
      transfer.replyTooLarge = true;
      return 0;  // curl ends the transfer with a write error
    }
    transfer.reply.append(data, bytes);
    return bytes;
  }

  static void AddHeader(Transfer& transfer, const std::string& line) {
    if (curl_slist* grown = curl_slist_append(transfer.headers, line.c_str())) transfer.headers = grown;
  }

  static void Finish(Transfer& transfer, HttpResult result, int code, std::string error) {
    HttpRequest& request = *transfer.request;
    request.responseCode_ = code;
    request.text_ = std::move(transfer.reply);
    request.error_ = std::move(error);
    request.result_ = result;
  }

  static void Conclude(Transfer& transfer, CURLcode code) {
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    const int httpCode = static_cast<int>(status);
    if (code == CURLE_OK) {
      if (httpCode >= 400) return Finish(transfer, HttpResult::ProtocolError, httpCode, "HTTP " + std::to_string(httpCode));
      return Finish(transfer, HttpResult::Success, httpCode, {});
    }
    std::string error = transfer.error[0] != '\0' ? transfer.error : curl_easy_strerror(code);
    if (transfer.replyTooLarge) {
      return Finish(transfer, HttpResult::DataProcessingError, httpCode,
                    "reply larger than " + std::to_string(HttpClient::kMaxReplyBytes) + " bytes");
    }
    if (code == CURLE_BAD_CONTENT_ENCODING) return Finish(transfer, HttpResult::DataProcessingError, httpCode, error);
    Finish(transfer, HttpResult::ConnectionError, httpCode, std::move(error));
  }

  static void Release(Transfer& transfer) {
    if (transfer.easy) curl_easy_cleanup(transfer.easy);
    transfer.easy = nullptr;
    curl_slist_free_all(transfer.headers);
    transfer.headers = nullptr;
  }

  // Finished by the next Pump, like any other request, so that a request never reads as done
  // (nor calls back) before its caller has seen the handle.
  void FailAtStart(std::unique_ptr<Transfer> transfer, std::string error) {
    Release(*transfer);
    transfer->startError = std::move(error);
    failedAtStart_.push_back(std::move(transfer));
  }

  // Curl (and the TLS library under it, which touches megabytes of its code as it starts) is
  // brought up by the first request: a run that sends nothing never pays for it.
  bool Open() {
    if (multi_ || openFailed_) return multi_ != nullptr;
    if (CurlReady()) multi_ = curl_multi_init();
    openFailed_ = !multi_;
    if (openFailed_) log::Error("HTTP client unavailable: curl could not be initialised; every request will fail");
    return multi_ != nullptr;
  }

  CURLM* multi_ = nullptr;
  bool openFailed_ = false;
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> active_;
  std::vector<std::unique_ptr<Transfer>> failedAtStart_;
};

HttpClient::HttpClient() : transfers_(std::make_unique<HttpTransfers>()) {}

HttpClient::~HttpClient() = default;

HttpRequestHandle HttpClient::Post(std::string url, std::string body, HttpHeaders headers, Completion onComplete) {
  return Start("POST", std::move(url), std::move(body), std::move(headers), std::move(onComplete));
}

HttpRequestHandle HttpClient::Get(std::string url, HttpHeaders headers, Completion onComplete) {
  return Start("GET", std::move(url), {}, std::move(headers), std::move(onComplete));
}

HttpRequestHandle HttpClient::Start(std::string method, std::string url, std::string body, HttpHeaders headers,
                                    Completion onComplete) {
  auto transfer = std::make_unique<HttpTransfers::Transfer>();
  transfer->request = std::make_shared<HttpRequest>(std::move(method), std::move(url));
  transfer->body = std::move(body);
  transfer->onComplete = std::move(onComplete);
  HttpRequestHandle handle = transfer->request;
  transfers_->Start(std::move(transfer), headers, timeouts_);
  return handle;
}

void HttpClient::Pump() {
  // Callbacks run after every finished transfer is out of curl's hands, so a callback may start
  // new requests (or pump again) safely.
  for (const auto& transfer : transfers_->Advance()) {
    const HttpRequest& request = *transfer->request;
    if (request.Result() != HttpResult::Success) {
      log::Warning("HTTP " + request.Method() + " " + LoggableUrl(request.Url()) + " failed: " + request.Error());
    }
    if (transfer->onComplete) transfer->onComplete(request);
  }
}

void HttpClient::SetTimeouts(const HttpTimeouts& timeouts) {
  const auto valid = [](double seconds) { return std::isfinite(seconds) && seconds > 0.0 && seconds <= kMaxTimeoutSeconds; };
  if (!valid(timeouts.connectSeconds) || !valid(timeouts.totalSeconds)) {
    log::Warning("HTTP timeouts out of range (connect " + std::to_string(timeouts.connectSeconds) + " s, total " +
                 std::to_string(timeouts.totalSeconds) + " s); kept within (0, 300] s");
  }
  const HttpTimeouts defaults;
  const auto clamp = [&](double seconds, double fallback) {
    if (!std::isfinite(seconds) || seconds <= 0.0) return fallback;
    return std::min(seconds, kMaxTimeoutSeconds);
  };
  timeouts_.connectSeconds = clamp(timeouts.connectSeconds, defaults.connectSeconds);
  timeouts_.totalSeconds = clamp(timeouts.totalSeconds, defaults.totalSeconds);
}

int HttpClient::InFlight() const { return transfers_->InFlight(); }

}  // namespace engine
