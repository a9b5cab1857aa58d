/*
 * Runs HTTP requests from start to callback. Post and Get both pass through Start, which numbers
 * the request and puts it in one of three places: the transfers, the list of failed starts, or,
 * once a reply source is set, the list awaiting replies. Pump collects what is finished from all
 * three, fills in the shared request objects, and then logs failures and notifies the observer and
 * the callback. Requests left at destruction are finished without either being told.
 */
#include "platform/http/http_client.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "platform/http/http_transfers.h"
#include "platform/scene/log.h"

namespace engine {
namespace {

// Query strings and user-info can carry keys and passwords; logs get neither.
std::string LoggableUrl(std::string_view url) {
  // Cut first, so that an '@' or "://" inside a query cannot be taken for part of the address.
  url = url.substr(0, url.find_first_of("?#"));
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::string(url);
  const std::size_t hostStart = scheme + 3;
  const std::size_t hostEnd = std::min(url.find('/', hostStart), url.size());
  const std::size_t at = url.substr(0, hostEnd).rfind('@');
  if (at == std::string_view::npos || at < hostStart) return std::string(url);
  return std::string(url.substr(0, hostStart)) + std::string(url.substr(at + 1));
}

bool ValidHeader(const HttpHeader& header) {
  // A line break would let a value such as "a\r\nX: 1" add a header of its own. A colon in the
  // name would move the point where name and value are split. An empty value passes.
  const auto breaksLine = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
  return !header.name.empty() && header.name.find(':') == std::string::npos && !breaksLine(header.name) &&
         !breaksLine(header.value);
}

// Why a request must not be sent at all; empty when it may.
std::string Refusal(const HttpTransfer& transfer) {
  for (const HttpHeader& header : transfer.headers) {
    if (!ValidHeader(header)) return "invalid header \"" + header.name + "\"";
  }
  return {};
}

}  // namespace

HttpClient::HttpClient() : transfers_(std::make_unique<HttpTransfers>()) {}

// Those that failed at their start read as what they are, not as cancelled.
HttpClient::~HttpClient() {
  for (const auto& transfer : failedAtStart_) {
    HttpTransfers::Finish(*transfer->request, HttpResult::ConnectionError, 0, {}, transfer->startError);
  }
  // Requests held by transfers_ are not touched here: its own destructor, which runs after this
  // body, ends them.
  for (const auto& transfer : awaitingReplies_) {
    HttpTransfers::Finish(*transfer->request, HttpResult::ConnectionError, 0, {}, "cancelled");
  }
}

HttpRequestHandle HttpClient::Post(std::string url, std::string body, HttpHeaders headers, Completion onComplete) {
  return Start("POST", std::move(url), std::move(body), std::move(headers), std::move(onComplete));
}

HttpRequestHandle HttpClient::Get(std::string url, HttpHeaders headers, Completion onComplete) {
  return Start("GET", std::move(url), {}, std::move(headers), std::move(onComplete));
}

HttpRequestHandle HttpClient::Start(std::string method, std::string url, std::string body, HttpHeaders headers,
                                    Completion onComplete) {
  auto transfer = std::make_unique<HttpTransfer>();
  transfer->request = std::make_shared<HttpRequest>(std::move(method), std::move(url));
  transfer->body = std::move(body);
  transfer->headers = std::move(headers);
  transfer->onComplete = std::move(onComplete);
  // Counted before anything can fail, so refused requests use up a number too and the numbering
  // depends only on the order of calls.
  transfer->index = started_++;
  HttpRequestHandle handle = transfer->request;
  // With a reply source set, the header check and the transfers are both skipped; the outcome
  // comes wholly from the reply.
  if (replies_) {
    awaitingReplies_.push_back(std::move(transfer));
    return handle;
  }
  std::string refused = Refusal(*transfer);
  // On success this takes the transfer and leaves the pointer null. A pointer still set afterwards
  // is therefore the sign of failure, whether from the header check or from the transfers.
  if (refused.empty()) refused = transfers_->Start(transfer, timeouts_);
  if (transfer) {
    // Finished by the next Pump, like any other request, so that a request never reads as done
    // (nor calls back) before its caller has seen the handle.
    transfer->startError = std::move(refused);
    failedAtStart_.push_back(std::move(transfer));
  }
  return handle;
}

void HttpClient::Pump() {
  // Taken out before any callback runs: a request that a callback starts and that fails at once
  // lands in the emptied list and waits for the next Pump.
  std::vector<std::unique_ptr<HttpTransfer>> finished = std::move(failedAtStart_);
  failedAtStart_.clear();
  for (const auto& transfer : finished) {
    HttpTransfers::Finish(*transfer->request, HttpResult::ConnectionError, 0, {}, std::move(transfer->startError));
  }
  // Failed starts come first, then network transfers, then replies, so the observer may hear
  // numbers out of order.
  for (auto& transfer : transfers_->Advance()) finished.push_back(std::move(transfer));
  if (replies_) TakeReplies(finished);
  // Callbacks run after every finished transfer is out of the transfers' hands, so a callback
  // may start new requests (or pump again) safely.
  for (const auto& transfer : finished) {
    const HttpRequest& request = *transfer->request;
    if (request.Result() != HttpResult::Success) {
      log::Warning("HTTP " + request.Method() + " " + LoggableUrl(request.Url()) + " failed: " + request.Error());
    }
    if (observer_) observer_(transfer->index, request);
    if (transfer->onComplete) transfer->onComplete(request);
  }
}

void HttpClient::SetTimeouts(const HttpTimeouts& timeouts) {
  const auto valid = [](double seconds) { return std::isfinite(seconds) && seconds > 0.0 && seconds <= kMaxTimeoutSeconds; };
  if (!valid(timeouts.connectSeconds) || !valid(timeouts.totalSeconds)) {
    log::Warning("HTTP timeouts out of range (connect " + std::to_string(timeouts.connectSeconds) + " s, total " +
                 std::to_string(timeouts.totalSeconds) + " s); kept within (0, 300] s");
  }
  // Out-of-range values are replaced, not rejected. Zero, negative, infinite and NaN values fall
  // back to the built-in defaults, not to the previous setting; too large ones are cut to the
  // maximum. Connect -1 and total 500 become 10 and 300.
  const HttpTimeouts defaults;
  const auto clamp = [&](double seconds, double fallback) {
    if (!std::isfinite(seconds) || seconds <= 0.0) return fallback;
    return std::min(seconds, kMaxTimeoutSeconds);
  };
  timeouts_.connectSeconds = clamp(timeouts.connectSeconds, defaults.connectSeconds);
  timeouts_.totalSeconds = clamp(timeouts.totalSeconds, defaults.totalSeconds);
}

void HttpClient::TakeReplies(std::vector<std::unique_ptr<HttpTransfer>>& finished) {
  for (auto& transfer : awaitingReplies_) {
    auto reply = replies_->Arrived(transfer->index);
    if (!reply) continue;
    HttpTransfers::Finish(*transfer->request, reply->result, reply->status, std::move(reply->body),
                          std::move(reply->error));
    finished.push_back(std::move(transfer));
  }
  // Moved-out entries are null and are erased only after the loop, which keeps its iterators valid
  // and the rest in start order.
  std::erase(awaitingReplies_, nullptr);
}

int HttpClient::InFlight() const {
  // Failed starts count until Pump reports them, so a caller pumping until this reaches 0 also
  // gets their callbacks.
  return transfers_->InFlight() + static_cast<int>(failedAtStart_.size() + awaitingReplies_.size());
}

// HttpRequest befriends only HttpTransfers, so the client too must go through this static method
// to write an outcome.
void HttpTransfers::Finish(HttpRequest& request, HttpResult result, int code, std::string text, std::string error) {
  request.responseCode_ = code;
  request.text_ = std::move(text);
  request.error_ = std::move(error);
  request.result_ = result;
}

}  // namespace engine
