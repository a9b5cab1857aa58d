#pragma once
// Where session documents wait until the server has them, so that no session is lost to a
// failed request, a quit or a kill. A document is committed here before it is posted and
// removed only when the server answers 2xx. A connection error, a timeout, a 5xx, 408 or 429
// keeps it, tried again after a capped, jittered exponential delay of the engine's real time
// while the game runs (frame time in a seeded run, so the retries fall on the same frames
// whatever the machine's load), and at the next launch. Any other 4xx means the server will never take it:
// it is logged and dropped, so one bad document cannot hold up the rest.
//
// The session in progress is checkpointed here (open) at each level end; a process killed
// before the session ended leaves it open, and the next launch closes it as it stands and
// sends it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/prefs/document_outbox.h"
#include "platform/scene/ref.h"

namespace engine {
class HttpRequest;
class RealTimeSource;
}

namespace Orvane::Velmora {

class RequestManager;

class SessionOutbox {
 public:
  static constexpr const char* kFileName = "session_outbox.sqlite";
  // Uploads on the wire at once; the rest wait their turn.
  static constexpr int kMaxInFlight = 4;
  static constexpr double kFirstRetrySeconds = 2.0;
  static constexpr double kMaxRetrySeconds = 300.0;

  // Seconds to wait after the `failures`-th failure in a row: doubling from the first delay up
  // to the cap, then scaled into [0.5, 1] of itself by `jitter` in [0, 1), so that many
  // games that lost the server together do not come back together.
  static double RetryDelaySeconds(int failures, double jitter);

  // Retries are timed by `time`, the engine's real time, which must outlive the outbox.
  SessionOutbox(std::unique_ptr<engine::DocumentOutbox> store, engine::Ref<RequestManager> requests,
                const engine::RealTimeSource& time);
  ~SessionOutbox();
  SessionOutbox(const SessionOutbox&) = delete;
  SessionOutbox& operator=(const SessionOutbox&) = delete;

  // Closes the sessions an earlier, killed process left open; they are sent like the rest.
  void RecoverLeftOpen();
  // The session in progress as it would end now; replaced by each later call and by Submit.
  void Checkpoint(const std::string& key, const std::string& document);
  // The ended session: committed, then posted at once.
  void Submit(const std::string& key, const std::string& document);
  // Posts what is due; cheap when nothing is (one clock read).
  void Pump();

  int InFlight() const { return _inFlight; }
  // Documents not yet acknowledged, in flight included.
  size_t Waiting() const { return _store->Entries().size(); }
  const engine::DocumentOutbox& Store() const { return *_store; }

 private:
  struct Attempts {
    int failures = 0;
    double due = 0.0;  // seconds of real time
    bool inFlight = false;
  };

  void Post(const engine::OutboxEntry& entry, const std::string& url);
  void Finished(std::int64_t id, const std::string& key, const engine::HttpRequest& request);
  void RetryLater(std::int64_t id, const std::string& key, const std::string& why);

  std::unique_ptr<engine::DocumentOutbox> _store;
  engine::Ref<RequestManager> _requests;
  const engine::RealTimeSource& _time;
  std::map<std::int64_t, Attempts> _attempts;
  int _inFlight = 0;
  // No document is due before this; set after each change, so an idle Pump reads one clock.
  double _nextDue = 0.0;
  bool _saidNoServer = false;
  // Replies that arrive after this outbox is gone must not reach it.
  std::shared_ptr<SessionOutbox*> _self;
};

}  // namespace Orvane::Velmora
