#include "tools/collector/collector.h"

#include <httplib.h>
#include <sys/socket.h>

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
#include <regex>
#include <thread>

#include "platform/scene/log.h"
#include "tools/collector/collector_store.h"
#include "tools/dashboard/dashboard.h"

namespace Orvane {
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
// Connections the kernel holds for the accept loop.
constexpr int kListenBacklog = 512;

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

// The dashboard's pages and figures; every other path takes uploads.
constexpr const char* kDashboardPaths = "/|/api(/.*)?";

bool IsDashboardPath(const std::string& path) {
  static const std::regex dashboard(kDashboardPaths);
  return std::regex_match(path, dashboard);
}

// Uploads carry no credentials and need no token, and the web build may be served from any
// port a developer picks, so every origin may post: "*" rather than the request's own Origin,
// which would suggest a check that is not made and would need "Vary: Origin" for caches. The
// dashboard never answers another origin: it shows device keys and may need the token.
void AllowAnyOrigin(httplib::Response& response) { response.set_header("Access-Control-Allow-Origin", "*"); }

// A page of another origin asks this before it posts JSON (not a form: no "simple" request).
void AnswerPreflight(const httplib::Request& request, httplib::Response& response) {
  const bool dashboard = IsDashboardPath(request.path);
  if (dashboard || request.get_header_value("Access-Control-Request-Method") != "POST") {
    response.status = 405;
    response.set_header("Allow", dashboard ? "GET" : "POST");
    return;
  }
  response.status = 204;
  AllowAnyOrigin(response);
  response.set_header("Access-Control-Allow-Methods", "POST");
  // The one header the game's uploads set.
  response.set_header("Access-Control-Allow-Headers", "Content-Type");
  // Chromium's cap; a longer age is cut to it there.
  response.set_header("Access-Control-Max-Age", "7200");
}

// Takes as long whatever the first differing byte, so the answer's timing gives no hint.
bool SameSecret(const std::string& given, const std::string& expected) {
  unsigned char difference = given.size() == expected.size() ? 0 : 1;
  for (std::size_t i = 0; i < given.size(); ++i) {
    difference |= static_cast<unsigned char>(given[i] ^ expected[i % expected.size()]);
  }
  return difference == 0;
}

bool IsLoopback(const std::string& address) {
  return address.rfind("127.", 0) == 0 || address == "::1" || address == "localhost";
}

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

}  // namespace

struct Collector::State {
  CollectorOptions options;
  std::atomic<int> status;
  int port = 0;

  std::unique_ptr<CollectorStore> store;

  mutable std::mutex mutex;  // guards everything below
  std::string hangPath;
  bool stopping = false;
  std::condition_variable released;

  httplib::Server server;
  std::thread thread;

  explicit State(CollectorOptions o) : options(std::move(o)), status(options.status), hangPath(options.hangPath) {}

  bool Open() {
    store = OpenCollectorStore(options.dbPath, StoreAccess::ReadWrite);
    return store != nullptr;
  }

  // The new row's id, or 0 when it could not be written.
  std::int64_t Store(const std::string& path, const std::string& body) { return store->StorePost(path, UtcNow(), body); }

  // True when the row was written, false when the key was stored already; null on failure.
  std::optional<bool> StoreSession(const std::string& key, const std::string& body) {
    return store->StoreSession(key, UtcNow(), body);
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

  // Figures are drawn from a snapshot, so uploads are not held up while a page is computed.
  void ServeDashboard(const httplib::Request& request, httplib::Response& response) const {
    std::string linkQuery;
    if (!options.token.empty()) {
      const std::string header = request.get_header_value("Authorization");
      const std::string query = request.get_param_value("token");
      if (!SameSecret(header, "Bearer " + options.token) && !SameSecret(query, options.token)) {
        response.status = 401;
        response.set_header("WWW-Authenticate", "Bearer");
        response.set_content("the dashboard needs its token: ?token=... or Authorization: Bearer ...\n", "text/plain");
        return;
      }
      // A reader who came with the token in the address keeps it on the page's own links.
      if (!query.empty()) linkQuery = "?token=" + httplib::detail::encode_query_param(query);
    }
    const std::vector<CollectedSession> rows = store->Sessions();
    std::vector<dashboard::SessionText> texts;
    texts.reserve(rows.size());
    for (const CollectedSession& row : rows) texts.push_back({row.receivedAt, row.body});
    const dashboard::DashboardReply reply = dashboard::Answer(request.path, texts, linkQuery);
    response.status = reply.status;
    response.set_content(reply.body, reply.contentType);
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
}

bool Collector::Start() {
  State& state = *state_;
  if (state.thread.joinable()) return true;
  if (state.stopping) {
    engine::log::Error("Collector: a stopped collector cannot serve again; make a new one");
    return false;
  }
  if (!state.store && !state.Open()) return false;
  state.server.set_payload_max_length(kMaxBodyBytes);
  state.server.set_keep_alive_timeout(kKeepAliveSeconds);
  // One request per connection, so the deadline from arrival is the request's own.
  state.server.set_keep_alive_max_count(1);
  state.server.set_read_timeout(kReadTimeoutSeconds);
  state.server.new_task_queue = [&state] { return new ArrivalQueue(state.options.workers); };
  state.server.set_pre_routing_handler(
      [&state](const httplib::Request&, httplib::Response& response) { return state.Admit(response); });
  // Every answer to an upload, the refusals of --status and the busy 503s included, so that a
  // page's outbox sees the real status rather than a network error.
  state.server.set_post_routing_handler([](const httplib::Request& request, httplib::Response& response) {
    if (request.method == "POST" && !IsDashboardPath(request.path)) AllowAnyOrigin(response);
  });
  state.server.Options(".*", AnswerPreflight);
  state.server.Get(kDashboardPaths, [&state](const httplib::Request& request, httplib::Response& response) {
    state.ServeDashboard(request, response);
  });
  state.server.Post(".*", [&state](const httplib::Request& request, httplib::Response& response,
                                   const httplib::ContentReader& content) { state.Serve(request, response, content); });
  const std::string& host = state.options.bind;
  // The dashboard shows device keys: beyond this machine, only to whoever holds the token.
  if (!IsLoopback(host) && state.options.token.empty()) {
    engine::log::Error("Collector: serving on " + host + " needs a token for the dashboard (--token)");
    return false;
  }
  // The system's build of the HTTP library listens with a queue of 5: a burst of new
  // connections beyond it (several games at once, a load balancer) is dropped and waits a
  // full second for the client's SYN retry. The socket is caught as it is made and its queue
  // widened once bound.
  int listening = -1;
  state.server.set_socket_options([&listening](socket_t socket) {
    httplib::default_socket_options(socket);
    listening = socket;
  });
  if (state.options.port == 0) {
    state.port = state.server.bind_to_any_port(host);
  } else {
    state.port = state.server.bind_to_port(host, state.options.port) ? state.options.port : -1;
  }
  if (state.port <= 0) {
    engine::log::Error("Collector: cannot listen on " + host + ":" + std::to_string(state.options.port));
    state.port = 0;
    return false;
  }
  if (listening >= 0) ::listen(listening, kListenBacklog);
  state.server.set_socket_options(httplib::default_socket_options);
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
  return state_->store ? state_->store->Posts() : std::vector<CollectedPost>{};
}

std::vector<CollectedSession> Collector::Sessions() const {
  return state_->store ? state_->store->Sessions() : std::vector<CollectedSession>{};
}

std::optional<std::vector<CollectedSession>> Collector::ReadSessions(const std::string& dbPath) {
  const std::unique_ptr<CollectorStore> store = OpenCollectorStore(dbPath, StoreAccess::ReadOnly);
  if (!store) return std::nullopt;
  return store->Sessions();
}

void Collector::SetStatus(int status) { state_->status = status; }

void Collector::SetHangPath(std::string path) {
  const std::lock_guard lock(state_->mutex);
  state_->hangPath = std::move(path);
}

}  // namespace Orvane
