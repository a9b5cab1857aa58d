#include "tools/collector/collector.h"

#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <ctime>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "platform/scene/log.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxBodyBytes = 8u * 1024u * 1024u;
// Bounds how long Stop waits on an idle keep-alive connection.
constexpr time_t kKeepAliveSeconds = 1;
constexpr auto kStartWait = std::chrono::seconds(2);
// Connections waiting beyond this are answered 503 as soon as a worker takes them.
constexpr std::size_t kMaxWaiting = 64;
// A client that sends nothing for this long is dropped.
constexpr time_t kReadTimeoutSeconds = 2;

// When the connection the current worker serves arrived; the deadline counts from there, so
// time spent waiting for a worker counts too.
thread_local Clock::time_point t_arrivedAt;

// httplib's own pool queues without bound and forgets when a connection arrived.
class ArrivalQueue : public httplib::TaskQueue {
 public:
  explicit ArrivalQueue(int workers) {
    for (int i = 0; i < std::max(1, workers); ++i) workers_.emplace_back([this] { Work(); });
  }

  void enqueue(std::function<void()> job) override {
    {
      const std::lock_guard lock(mutex_);
      // Already late: it is answered at once, and its socket still gets closed by the job.
      const Clock::time_point arrived = jobs_.size() >= kMaxWaiting ? Clock::time_point::min() : Clock::now();
      jobs_.push_back({arrived, std::move(job)});
    }
    ready_.notify_one();
  }

  void shutdown() override {
    {
      const std::lock_guard lock(mutex_);
      shuttingDown_ = true;
    }
    ready_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

 private:
  struct Job {
    Clock::time_point arrived;
    std::function<void()> run;
  };

  void Work() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !jobs_.empty() || shuttingDown_; });
        if (jobs_.empty()) return;  // shutting down, and every queued socket was served
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      t_arrivedAt = job.arrived;
      job.run();
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Job> jobs_;
  bool shuttingDown_ = false;
  std::vector<std::thread> workers_;
};

std::string UtcNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &utc);
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%03dZ", static_cast<int>(millis));
  return std::string(date) + fraction;
}

std::string Column(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

}  // namespace

struct Collector::State {
  CollectorOptions options;
  std::atomic<int> status;
  int port = 0;

  mutable std::mutex mutex;  // guards everything below
  sqlite3* db = nullptr;
  std::string hangPath;
  bool stopping = false;
  std::condition_variable released;

  httplib::Server server;
  std::thread thread;

  explicit State(CollectorOptions o) : options(std::move(o)), status(options.status), hangPath(options.hangPath) {}

  bool Open() {
    const std::string path = options.dbPath.empty() ? ":memory:" : options.dbPath;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      log::Error("Collector: cannot open the store \"" + path + "\": " + sqlite3_errmsg(db));
      return false;
    }
    const char* schema =
        "CREATE TABLE IF NOT EXISTS posts (id INTEGER PRIMARY KEY AUTOINCREMENT, path TEXT NOT NULL, "
        "received_at TEXT NOT NULL, body TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS sessions (id INTEGER PRIMARY KEY AUTOINCREMENT, session_key TEXT NOT NULL "
        "UNIQUE, received_at TEXT NOT NULL, body TEXT NOT NULL);";
    if (sqlite3_exec(db, schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
      log::Error("Collector: cannot create the table in \"" + path + "\": " + sqlite3_errmsg(db));
      return false;
    }
    return true;
  }

  // The new row's id, or 0 when it could not be written.
  std::int64_t Store(const std::string& path, const std::string& body) {
    const std::lock_guard lock(mutex);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO posts (path, received_at, body) VALUES (?, ?, ?)", -1, &statement,
                           nullptr) != SQLITE_OK) {
      return 0;
    }
    const std::string now = UtcNow();
    sqlite3_bind_text(statement, 1, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, now.data(), static_cast<int>(now.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 3, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_finalize(statement);
    return done ? sqlite3_last_insert_rowid(db) : 0;
  }

  // True when the row was written, false when the key was stored already; null on failure.
  std::optional<bool> StoreSession(const std::string& key, const std::string& body) {
    const std::lock_guard lock(mutex);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO sessions (session_key, received_at, body) VALUES (?, ?, ?)", -1,
                           &statement, nullptr) != SQLITE_OK) {
      return std::nullopt;
    }
    const std::string now = UtcNow();
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, now.data(), static_cast<int>(now.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 3, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_finalize(statement);
    if (!done) return std::nullopt;
    return sqlite3_changes(db) > 0;
  }

  // Waits while `path` is the hanging one; false when the collector stopped meanwhile.
  bool HoldIfHanging(const std::string& path) {
    std::unique_lock lock(mutex);
    if (hangPath.empty() || path != hangPath) return true;
    released.wait(lock, [&] { return stopping; });
    return false;
  }

  // A session document: refused before anything is stored when the collector is told to fail.
  void ServeSession(const std::string& path, const std::string& body, httplib::Response& response) {
    const auto reply = [&response](int code, const nlohmann::json& json) { Reply(response, code, json); };
    if (!HoldIfHanging(path)) return reply(503, {{"ok", false}, {"error", "collector stopped"}});
    const int code = status.load();
    if (code < 200 || code >= 300) return reply(code, {{"ok", false}, {"status", code}});
    const nlohmann::json document = nlohmann::json::parse(body, nullptr, false);
    if (document.is_discarded()) return reply(400, {{"ok", false}, {"error", "body is not valid JSON"}});
    const nlohmann::json* key = nullptr;
    if (document.is_object()) {
      const auto session = document.find("session");
      if (session != document.end() && session->is_object()) {
        const auto found = session->find("key");
        if (found != session->end() && found->is_string() && !found->get_ref<const std::string&>().empty()) key = &*found;
      }
    }
    if (!key) return reply(400, {{"ok", false}, {"error", "no session.key in the document"}});
    const std::optional<bool> stored = StoreSession(key->get<std::string>(), body);
    if (!stored) return reply(500, {{"ok", false}, {"error", "could not store the document"}});
    if (!options.replyText.empty()) {
      response.status = code;
      response.set_content(options.replyText, "text/plain");
      return;
    }
    reply(code, {{"ok", true}, {"stored", *stored}});
  }

  bool Late() const {
    const auto allowed = std::chrono::duration<double>(options.requestSeconds);
    return t_arrivedAt == Clock::time_point::min() || Clock::now() - t_arrivedAt > allowed;
  }

  static void Reply(httplib::Response& response, int code, const nlohmann::json& json) {
    response.status = code;
    response.set_content(json.dump(), "application/json");
  }

  // Before the body is read: a request that is already late is not worth reading.
  httplib::Server::HandlerResponse Admit(httplib::Response& response) const {
    if (!Late()) return httplib::Server::HandlerResponse::Unhandled;
    Reply(response, 503, {{"ok", false}, {"error", "the collector is busy; try again"}});
    return httplib::Server::HandlerResponse::Handled;
  }

  void Serve(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& content) {
    const auto reply = [&response](int code, const nlohmann::json& json) { Reply(response, code, json); };
    // Read here rather than by the library, which caps only bodies that declare their length.
    std::string body;
    bool tooLarge = false;
    bool late = false;
    content([&](const char* data, std::size_t length) {
      tooLarge = body.size() + length > kMaxBodyBytes;
      late = Late();
      if (tooLarge || late) return false;
      body.append(data, length);
      return true;
    });
    if (tooLarge || response.status == 413) {
      return reply(413, {{"ok", false}, {"error", "body larger than " + std::to_string(kMaxBodyBytes) + " bytes"}});
    }
    if (late || Late()) return reply(503, {{"ok", false}, {"error", "the request took too long; it was not stored"}});
    if (request.path == kSessionPath) return ServeSession(request.path, body, response);
    if (!nlohmann::json::accept(body)) return reply(400, {{"ok", false}, {"error", "body is not valid JSON"}});
    const std::int64_t id = Store(request.path, body);
    if (id == 0) return reply(500, {{"ok", false}, {"error", "could not store the body"}});
    {
      std::unique_lock lock(mutex);
      if (!hangPath.empty() && request.path == hangPath) {
        released.wait(lock, [&] { return stopping; });
        return reply(503, {{"ok", false}, {"error", "collector stopped"}});
      }
    }
    const int code = status.load();
    if (code >= 200 && code < 300) return reply(code, {{"ok", true}, {"id", id}});
    reply(code, {{"ok", false}, {"status", code}});
  }
};

Collector::Collector(CollectorOptions options) : state_(std::make_unique<State>(std::move(options))) {}

Collector::~Collector() {
  Stop();
  if (state_->db) sqlite3_close(state_->db);
}

bool Collector::Start() {
  State& state = *state_;
  if (state.thread.joinable()) return true;
  if (state.stopping) {
    log::Error("Collector: a stopped collector cannot serve again; make a new one");
    return false;
  }
  if (!state.db && !state.Open()) return false;
  state.server.set_payload_max_length(kMaxBodyBytes);
  state.server.set_keep_alive_timeout(kKeepAliveSeconds);
  // One request per connection, so the deadline from arrival is the request's own.
  state.server.set_keep_alive_max_count(1);
  state.server.set_read_timeout(kReadTimeoutSeconds);
  state.server.new_task_queue = [&state] { return new ArrivalQueue(state.options.workers); };
  state.server.set_pre_routing_handler(
      [&state](const httplib::Request&, httplib::Response& response) { return state.Admit(response); });
  state.server.Post(".*", [&state](const httplib::Request& request, httplib::Response& response,
                                   const httplib::ContentReader& content) { state.Serve(request, response, content); });
  const std::string host = "127.0.0.1";
  if (state.options.port == 0) {
    state.port = state.server.bind_to_any_port(host);
  } else {
    state.port = state.server.bind_to_port(host, state.options.port) ? state.options.port : -1;
  }
  if (state.port <= 0) {
    log::Error("Collector: cannot listen on " + host + ":" + std::to_string(state.options.port));
    state.port = 0;
    return false;
  }
  state.thread = std::thread([&state] { state.server.listen_after_bind(); });
  // stop() is ignored until the accept loop runs; waiting here keeps Stop from hanging.
  const auto deadline = std::chrono::steady_clock::now() + kStartWait;
  while (!state.server.is_running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void Collector::Stop() {
  State& state = *state_;
  if (!state.thread.joinable()) return;
  {
    const std::lock_guard lock(state.mutex);
    state.stopping = true;
  }
  state.released.notify_all();
  state.server.stop();
  state.thread.join();
}

int Collector::Port() const { return state_->port; }

std::vector<CollectedPost> Collector::Received() const {
  const std::lock_guard lock(state_->mutex);
  std::vector<CollectedPost> rows;
  if (!state_->db) return rows;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(state_->db, "SELECT id, path, received_at, body FROM posts ORDER BY id", -1, &statement,
                         nullptr) != SQLITE_OK) {
    return rows;
  }
  while (sqlite3_step(statement) == SQLITE_ROW) {
    rows.push_back({sqlite3_column_int64(statement, 0), Column(statement, 1), Column(statement, 2), Column(statement, 3)});
  }
  sqlite3_finalize(statement);
  return rows;
}

namespace {

std::vector<CollectedSession> SelectSessions(sqlite3* db) {
  std::vector<CollectedSession> rows;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT id, session_key, received_at, body FROM sessions ORDER BY id", -1, &statement,
                         nullptr) != SQLITE_OK) {
    return rows;
  }
  while (sqlite3_step(statement) == SQLITE_ROW) {
    rows.push_back({sqlite3_column_int64(statement, 0), Column(statement, 1), Column(statement, 2), Column(statement, 3)});
  }
  sqlite3_finalize(statement);
  return rows;
}

}  // namespace

std::vector<CollectedSession> Collector::Sessions() const {
  const std::lock_guard lock(state_->mutex);
  return state_->db ? SelectSessions(state_->db) : std::vector<CollectedSession>{};
}

std::optional<std::vector<CollectedSession>> Collector::ReadSessions(const std::string& dbPath) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    log::Error("Collector: cannot read the store \"" + dbPath + "\": " + sqlite3_errmsg(db));
    sqlite3_close(db);
    return std::nullopt;
  }
  // A store made before sessions had their table has none to give.
  std::vector<CollectedSession> rows = SelectSessions(db);
  sqlite3_close(db);
  return rows;
}

void Collector::SetStatus(int status) { state_->status = status; }

void Collector::SetHangPath(std::string path) {
  const std::lock_guard lock(state_->mutex);
  state_->hangPath = std::move(path);
}

}  // namespace engine
