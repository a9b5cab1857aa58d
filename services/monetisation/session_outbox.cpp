/*
 * Keeps session documents in a store until the server has answered for them, and posts the closed
 * ones a few at a time. Submit stores a document and calls Pump, which picks the entries that are
 * due; Post sends one through the request manager, and Finished removes it or has RetryLater set a
 * new time. _attempts holds the sending state of each entry, _inFlight counts the slots in use,
 * and _nextDue lets Pump return early while nothing is due.
 */
#include "services/monetisation/session_outbox.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/http/http_request.h"
#include "platform/scene/log.h"
#include "platform/time/real_time_source.h"
#include "services/monetisation/request_manager.h"
#include "services/monetisation/system_entropy.h"

namespace Orvane::Velmora {
namespace {

constexpr const char* kSessionPath = "analytics/session";
// No clock reading reaches infinity, so a _nextDue of kNever holds Pump back until Submit or
// Finished sets it to 0.
constexpr double kNever = std::numeric_limits<double>::infinity();

enum class Verdict { Delivered, Refused, Retry };

// Refused leads to the document being dropped, so it is kept for 4xx answers that a repeat would
// not change. 408 (timeout) and 429 (too many requests) are passing states and are retried, as are
// 5xx answers and failed connections: 404 is Refused, 503 is Retry. A 2xx counts as Delivered even
// if its body could not be taken in.
Verdict Judge(const engine::HttpRequest& request) {
  const int code = request.ResponseCode();
  if (code >= 200 && code < 300 && request.Result() != engine::HttpResult::ConnectionError) return Verdict::Delivered;
  if (request.Result() == engine::HttpResult::ProtocolError && code >= 400 && code < 500 && code != 408 && code != 429) {
    return Verdict::Refused;
  }
  return Verdict::Retry;
}

std::string Describe(const engine::HttpRequest& request) {
  if (!request.Error().empty()) return request.Error();
  return "HTTP " + std::to_string(request.ResponseCode());
}

}  // namespace

// The wait doubles with each failure: 1 failure gives kFirstRetrySeconds, 4 give 8 times that, up
// to kMaxRetrySeconds. Jitter then scales it to between half and all of that value (0.5 gives
// 75%), so that many clients do not retry at the same moment. The clamp to 30 keeps the factor
// bounded however long the server is away.
double SessionOutbox::RetryDelaySeconds(int failures, double jitter) {
  const int doublings = std::clamp(failures - 1, 0, 30);
  const double delay = std::min(kMaxRetrySeconds, kFirstRetrySeconds * std::ldexp(1.0, doublings));
  return delay * (0.5 + 0.5 * std::clamp(jitter, 0.0, 1.0));
}

SessionOutbox::SessionOutbox(std::unique_ptr<engine::DocumentOutbox> store, engine::Ref<RequestManager> requests,
                             const engine::RealTimeSource& time)
    : _store(std::move(store)), _requests(requests), _time(time), _self(std::make_shared<SessionOutbox*>(this)) {}

// A reply can come after this object is gone. The callbacks hold only a weak_ptr to _self, and the
// null stops one that has already locked it.
SessionOutbox::~SessionOutbox() { *_self = nullptr; }

void SessionOutbox::RecoverLeftOpen() {
  const int closed = _store->CloseLeftOpen();
  if (closed > 0) {
    engine::log::Warning("[Velmora - Analytics] " + std::to_string(closed) +
                         " session(s) of an earlier run that did not end were closed as of their last checkpoint");
  }
  if (!_store->Entries().empty()) {
    engine::log::Info("[Velmora - Analytics] " + std::to_string(_store->Entries().size()) +
                      " session document(s) wait in the outbox");
  }
}

// Stored as open, which Pump passes over, so a session still running is not sent.
void SessionOutbox::Checkpoint(const std::string& key, const std::string& document) { _store->Put(key, document, true); }

void SessionOutbox::Submit(const std::string& key, const std::string& document) {
  if (!_store->Put(key, document, false)) return;
  // Wakes Pump even from kNever. Entries that wait after a failure keep their own due time, so a
  // new session does not bring their retries forward.
  _nextDue = 0.0;
  Pump();
}

void SessionOutbox::Pump() {
  if (_inFlight >= kMaxInFlight || _store->Entries().empty()) return;
  const double now = _time.Now();
  if (now < _nextDue) return;
  RequestManager* requests = _requests.Get();
  if (!requests) return;
  const std::string url = requests->GetUrlEmpty(kSessionPath);
  if (url.empty()) {
    if (!_saidNoServer) {
      // The desktop's own configuration names no server: waiting is the normal case there.
      engine::log::Info("[Velmora - Analytics] no game-services server configured: session documents wait in " +
                           _store->Path());
      _saidNoServer = true;
    }
    _nextDue = kNever;
    return;
  }
  // Collects the earliest due time among the waiting entries: with now at 10 and entries due at 40
  // and 25, Pump rests until 25.
  double nextDue = kNever;
  // Copied: a post that fails to start finishes later, never inside this loop, but the index
  // may still change when a document is put meanwhile.
  const std::vector<engine::OutboxEntry> entries = _store->Entries();
  for (const engine::OutboxEntry& entry : entries) {
    if (entry.open) continue;
    Attempts& attempts = _attempts[entry.id];
    if (attempts.inFlight) continue;
    if (attempts.due > now) {
      nextDue = std::min(nextDue, attempts.due);
      continue;
    }
    if (_inFlight >= kMaxInFlight) {
      // An entry is ready but no slot is free, so the wait must not depend on time: the next Pump
      // is held by the slot limit alone.
      nextDue = now;
      break;
    }
    // `attempts` must not be used after this call, since Post may erase that record.
    Post(entry, url);
  }
  _nextDue = nextDue;
}

void SessionOutbox::Post(const engine::OutboxEntry& entry, const std::string& url) {
  const std::optional<std::string> document = _store->Text(entry.id);
  // Without a text there is nothing to send; the entry goes before a slot is taken, or each later
  // Pump would try it again.
  if (!document) {
    _store->Remove(entry.id);
    _attempts.erase(entry.id);
    return;
  }
  _attempts[entry.id].inFlight = true;
  ++_inFlight;
  std::weak_ptr<SessionOutbox*> self = _self;
  // The id and key are captured by value because `entry` belongs to Pump's local copy, which is
  // gone when the reply comes.
  _requests->PostDocument(url, *document, [self, id = entry.id, key = entry.key](const engine::HttpRequest& request) {
    if (const auto alive = self.lock(); alive && *alive) (*alive)->Finished(id, key, request);
  });
}

void SessionOutbox::Finished(std::int64_t id, const std::string& key, const engine::HttpRequest& request) {
  --_inFlight;
  _attempts[id].inFlight = false;
  switch (Judge(request)) {
    case Verdict::Delivered:
      if (!nlohmann::json::accept(request.Text())) {
        engine::log::Warning("[Velmora - Analytics] the server took session " + key +
                             " but its reply is not JSON; the session counts as delivered");
      }
      // The entry leaves the store only now, after the answer: a run that dies between post and
      // reply still has the document to send again.
      _store->Remove(id);
      _attempts.erase(id);
      break;
    case Verdict::Refused:
      engine::log::Error("[Velmora - Analytics] the server refused session " + key + " (" + Describe(request) +
                         "); dropped it so that the other sessions can go");
      _store->Remove(id);
      _attempts.erase(id);
      break;
    case Verdict::Retry: RetryLater(id, key, Describe(request)); break;
  }
  // A slot is free again: the next Pump looks at the whole queue.
  _nextDue = 0.0;
}

void SessionOutbox::RetryLater(std::int64_t id, const std::string& key, const std::string& why) {
  Attempts& attempts = _attempts[id];
  ++attempts.failures;
  const double delay = RetryDelaySeconds(attempts.failures, DrawUnitInterval());
  attempts.due = _time.Now() + delay;
  // Rounded up so that a wait of 2.3 seconds is logged as 3 and a fraction of a second not as 0.
  engine::log::Warning("[Velmora - Analytics] session " + key + " not delivered (" + why + "); kept, next try in " +
                       std::to_string(static_cast<int>(std::ceil(delay))) + " s");
}

}  // namespace Orvane::Velmora
