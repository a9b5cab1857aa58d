#include "tools/collector/collector.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>

#include "platform/data/json_text.h"
#include "platform/scene/log.h"
#include "tools/collector/collector_store.h"
#include "tools/collector/request_server.h"
#include "tools/dashboard/dashboard.h"

namespace Orvane {
namespace {

constexpr std::size_t kMaxBodyBytes = 8u * 1024u * 1024u;
// A session document nests five deep; the bound keeps every later walk over a stored body
// (the dashboard, --dump) off the end of its stack.
constexpr engine::JsonLimits kUploadJsonLimits{kMaxBodyBytes, 32};

using Json = nlohmann::json;

// The dashboard's pages and figures.
constexpr const char* kDashboardPaths = "/|/api(/.*)?";

bool IsDashboardPath(const std::string& path) {
  static const std::regex dashboard(kDashboardPaths);
  return std::regex_match(path, dashboard);
}

ServerReply JsonReply(int status, const Json& json) { return {status, "application/json", json.dump(), {}}; }

ServerReply Refused(int status, const std::string& error) { return JsonReply(status, {{"ok", false}, {"error", error}}); }

// Uploads carry no credentials and need no token, and the web build may be served from any
// port a developer picks, so every origin may post: "*" rather than the request's own Origin,
// which would suggest a check that is not made and would need "Vary: Origin" for caches. The
// dashboard never answers another origin: it shows device keys and may need the token.
void AllowAnyOrigin(ServerReply& reply) { reply.headers.emplace_back("Access-Control-Allow-Origin", "*"); }

// A page of another origin asks this before it posts JSON (not a form: no "simple" request).
ServerReply AnswerPreflight(const ServerRequest& request) {
  const bool dashboard = IsDashboardPath(request.path);
  if (dashboard || request.Header("access-control-request-method") != "POST") {
    ServerReply reply{405, "text/plain", "", {{"Allow", dashboard ? "GET" : "POST"}}};
    return reply;
  }
  ServerReply reply{204, "text/plain", "", {}};
  AllowAnyOrigin(reply);
  reply.headers.emplace_back("Access-Control-Allow-Methods", "POST");
  // The one header the game's uploads set.
  reply.headers.emplace_back("Access-Control-Allow-Headers", "Content-Type");
  // Chromium's cap; a longer age is cut to it there.
  reply.headers.emplace_back("Access-Control-Max-Age", "7200");
  return reply;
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

// Seconds until the next UTC midnight, when a day's quota opens again.
long SecondsToNextUtcDay() {
  const std::time_t now = std::time(nullptr);
  return 86400 - static_cast<long>(now % 86400);
}

// The session key of a parsed document, or null when it has none a store could key on.
const std::string* SessionKey(const Json& document) {
  if (!document.is_object()) return nullptr;
  const auto session = document.find("session");
  if (session == document.end() || !session->is_object()) return nullptr;
  const auto key = session->find("key");
  if (key == session->end() || !key->is_string() || key->get_ref<const std::string&>().empty()) return nullptr;
  return &key->get_ref<const std::string&>();
}

}  // namespace

struct Collector::State {
  CollectorOptions options;
  std::atomic<int> status;
  int port = 0;

  std::unique_ptr<CollectorStore> store;
  std::unique_ptr<RequestServer> server;

  mutable std::mutex mutex;  // guards everything below
  std::string hangPath;
  bool stopping = false;
  std::condition_variable released;
  bool databaseDown = false;
  StoredBytes storedBytes;
  std::string storedDay;  // the day `storedBytes.day` counts

  explicit State(CollectorOptions o) : options(std::move(o)), status(options.status), hangPath(options.hangPath) {}

  bool Open() {
    store = OpenCollectorStore(options.dbPath, StoreAccess::ReadWrite, options.dbPassword);
    if (!store) return false;
    storedDay = UtcNow().substr(0, 10);
    const std::optional<StoredBytes> size = store->Size(storedDay);
    if (!size) {
      engine::log::Error("Collector: cannot read how much the store holds");
      return false;
    }
    storedBytes = *size;
    return true;
  }

  // One line when the database goes and one when it is back, however many requests meet it.
  template <typename Result>
  Result Noted(Result result) {
    const bool failed = !result;
    const std::lock_guard lock(mutex);
    if (failed == databaseDown) return result;
    databaseDown = failed;
    if (failed) {
      engine::log::Error("Collector: the database cannot be reached; uploads and the dashboard answer 503");
    } else {
      engine::log::Info("Collector: the database is back");
    }
    return result;
  }

  // Null when `bytes` more fit; else the refusal to answer.
  std::optional<ServerReply> OverQuota(std::size_t bytes) {
    const std::lock_guard lock(mutex);
    const std::string today = UtcNow().substr(0, 10);
    if (today != storedDay) {
      storedDay = today;
      storedBytes.day = 0;
    }
    const auto size = static_cast<std::int64_t>(bytes);
    if (options.totalQuotaBytes > 0 && storedBytes.total + size > options.totalQuotaBytes) {
      return Refused(503, "the collector's store is full");
    }
    if (options.dayQuotaBytes > 0 && storedBytes.day + size > options.dayQuotaBytes) {
      ServerReply reply = Refused(429, "today's quota is used up; try again tomorrow (UTC)");
      reply.headers.emplace_back("Retry-After", std::to_string(SecondsToNextUtcDay()));
      return reply;
    }
    return std::nullopt;
  }

  void Count(std::size_t bytes) {
    const std::lock_guard lock(mutex);
    storedBytes.total += static_cast<std::int64_t>(bytes);
    storedBytes.day += static_cast<std::int64_t>(bytes);
  }

  // Waits while `path` is the hanging one; false when the collector stopped meanwhile.
  bool HoldIfHanging(const std::string& path) {
    std::unique_lock lock(mutex);
    if (hangPath.empty() || path != hangPath) return true;
    released.wait(lock, [&] { return stopping; });
    return false;
  }

  ServerReply Serve(const ServerRequest& request) {
    if (request.method == "OPTIONS") return AnswerPreflight(request);
    if (request.method == "GET" && IsDashboardPath(request.path)) return ServeDashboard(request);
    const bool upload = request.path == kSessionPath || (options.otherPaths == OtherPaths::StoredForTests &&
                                                         !IsDashboardPath(request.path));
    if (!upload || request.method != "POST") return {404, "text/plain", "not found\n", {}};
    // Every answer to an upload, the refusals included, so that a page's outbox sees the real
    // status rather than a network error.
    ServerReply reply = ServeUpload(request);
    AllowAnyOrigin(reply);
    return reply;
  }

  ServerReply ServeUpload(const ServerRequest& request) {
    engine::JsonError error;
    const std::optional<Json> document = engine::ParseJsonText(request.body, error, kUploadJsonLimits);
    if (!document) return Refused(400, "body is not valid JSON: " + error.message + " at " + error.Where());
    if (request.path == kSessionPath) return ServeSession(request.path, ReceivedAt(request), request.body, *document);
    return ServeOther(request.path, request.body);
  }

  // A session document: refused before anything is stored when the collector is told to fail.
  // Now, unless a load test that may say otherwise does.
  std::string ReceivedAt(const ServerRequest& request) const {
    static const std::regex kTime(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)");
    if (!options.loadTestClock) return UtcNow();
    std::string given = request.Header("x-load-received-at");
    return std::regex_match(given, kTime) ? given : UtcNow();
  }

  ServerReply ServeSession(const std::string& path, const std::string& receivedAt, const std::string& body,
                           const Json& document) {
    if (!HoldIfHanging(path)) return Refused(503, "collector stopped");
    const int code = status.load();
    if (code < 200 || code >= 300) return JsonReply(code, {{"ok", false}, {"status", code}});
    const std::string* key = SessionKey(document);
    if (!key) return Refused(400, "no session.key in the document");
    if (std::optional<ServerReply> refusal = OverQuota(body.size())) return *refusal;
    // Extracted here, on the worker, so that only the writing waits for the database.
    const dashboard::Extraction figures = dashboard::ExtractFigures(receivedAt, document);
    const std::optional<bool> stored = Noted(store->StoreSession(*key, receivedAt, body, figures));
    if (!stored) return Refused(503, "the database cannot be reached; try again");
    if (*stored) Count(body.size());
    if (!options.replyText.empty()) return {code, "text/plain", options.replyText, {}};
    return JsonReply(code, {{"ok", true}, {"stored", *stored}});
  }

  ServerReply ServeOther(const std::string& path, const std::string& body) {
    if (std::optional<ServerReply> refusal = OverQuota(body.size())) return *refusal;
    const std::int64_t id = store->StorePost(path, UtcNow(), body);
    if (id == 0) return Refused(503, "could not store the body");
    Count(body.size());
    if (!HoldIfHanging(path)) return Refused(503, "collector stopped");
    const int code = status.load();
    if (code >= 200 && code < 300) return JsonReply(code, {{"ok", true}, {"id", id}});
    return JsonReply(code, {{"ok", false}, {"status", code}});
  }

  ServerReply ServeDashboard(const ServerRequest& request) {
    dashboard::PageAddress address;
    if (!options.token.empty()) {
      const std::string header = request.Header("authorization");
      const std::string query = request.QueryValue("token");
      if (!SameSecret(header, "Bearer " + options.token) && !SameSecret(query, options.token)) {
        return {401, "text/plain", "the dashboard needs its token: ?token=... or Authorization: Bearer ...\n",
                {{"WWW-Authenticate", "Bearer"}}};
      }
      // A reader who came with the token in the address keeps it on the page's own links.
      address.token = query;
    }
    std::string refused;
    const std::optional<dashboard::Filters> filters =
        dashboard::ReadFilters([&](std::string_view name) { return request.QueryValue(name); }, refused);
    if (!filters) return {400, "text/plain", "bad filter: " + refused + "\n", {}};
    address.filters = *filters;
    const std::optional<dashboard::Summaries> summaries = Noted(store->Summaries(*filters));
    if (!summaries) return {503, "text/plain", "the database cannot be reached; the figures are not available\n", {}};
    const dashboard::DashboardReply reply = dashboard::Answer(request.path, *summaries, address);
    return {reply.status, reply.contentType, reply.body, {}};
  }
};

Collector::Collector(CollectorOptions options) : state_(std::make_unique<State>(std::move(options))) {}

Collector::~Collector() {
  Stop();
}

bool Collector::Start() {
  State& state = *state_;
  if (state.stopping) {
    engine::log::Error("Collector: a stopped collector cannot serve again; make a new one");
    return false;
  }
  if (state.server) return true;
  const std::string& host = state.options.bind;
  // The dashboard shows device keys: beyond this machine, only to whoever holds the token.
  if (!IsLoopback(host) && state.options.token.empty()) {
    engine::log::Error("Collector: serving on " + host + " needs a token for the dashboard (--token)");
    return false;
  }
  if (!state.store && !state.Open()) return false;
  RequestServerOptions serving{.bind = host,
                               .port = state.options.port,
                               .workers = state.options.workers,
                               .requestSeconds = state.options.requestSeconds,
                               .idleSeconds = state.options.idleSeconds,
                               .maxConnections = state.options.maxConnections,
                               .limits = {.maxBodyBytes = kMaxBodyBytes}};
  auto server = std::make_unique<RequestServer>(
      serving, [&state](const ServerRequest& request) { return state.Serve(request); });
  std::string error;
  state.port = server->Listen(error);
  if (state.port <= 0) {
    engine::log::Error("Collector: cannot listen on " + host + ":" + std::to_string(state.options.port) + ": " + error);
    state.port = 0;
    return false;
  }
  state.server = std::move(server);
  return true;
}

void Collector::Stop() {
  State& state = *state_;
  if (!state.server) return;
  {
    const std::lock_guard lock(state.mutex);
    state.stopping = true;
  }
  state.released.notify_all();
  state.server->Stop();
}

int Collector::Port() const { return state_->port; }

std::vector<CollectedPost> Collector::Received() const {
  return state_->store ? state_->store->Posts() : std::vector<CollectedPost>{};
}

namespace {

std::vector<CollectedSession> AllSessions(CollectorStore& store) {
  std::vector<CollectedSession> all;
  store.ForEachSession([&](const std::vector<CollectedSession>& page) { all.insert(all.end(), page.begin(), page.end()); });
  return all;
}

}  // namespace

std::vector<CollectedSession> Collector::Sessions() const {
  return state_->store ? AllSessions(*state_->store) : std::vector<CollectedSession>{};
}

bool Collector::ForEachSession(const std::string& dbPath, const std::string& password,
                               const std::function<void(const std::vector<CollectedSession>&)>& page) {
  const std::unique_ptr<CollectorStore> store = OpenCollectorStore(dbPath, StoreAccess::ReadOnly, password);
  if (!store) return false;
  if (store->ForEachSession(page)) return true;
  engine::log::Error("Collector: cannot read the sessions of \"" + dbPath + "\"");
  return false;
}

std::optional<std::vector<CollectedSession>> Collector::ReadSessions(const std::string& dbPath,
                                                                    const std::string& password) {
  std::vector<CollectedSession> all;
  const auto keep = [&](const std::vector<CollectedSession>& page) { all.insert(all.end(), page.begin(), page.end()); };
  if (!ForEachSession(dbPath, password, keep)) return std::nullopt;
  return all;
}

std::optional<std::int64_t> Collector::ReExtract(const std::string& dbPath, const std::string& password) {
  const std::unique_ptr<CollectorStore> store = OpenCollectorStore(dbPath, StoreAccess::ReadWrite, password);
  if (!store) return std::nullopt;
  const std::optional<std::int64_t> count = store->ReExtract();
  if (!count) engine::log::Error("Collector: cannot extract the summaries of \"" + dbPath + "\" again");
  return count;
}

void Collector::SetStatus(int status) { state_->status = status; }

void Collector::SetHangPath(std::string path) {
  const std::lock_guard lock(state_->mutex);
  state_->hangPath = std::move(path);
}

}  // namespace Orvane
