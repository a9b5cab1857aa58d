#pragma once
// The local collector: an HTTP server, on loopback unless told otherwise, that takes the game's
// session documents and stores each, with the time it arrived, in a SQLite file or a
// PostgreSQL database (collector_store.h). GETs of "/" and "/api/..." are answered with the
// studio's dashboard; any other path is 404 and stores nothing, unless the collector stands in
// for a generic server in a test (OtherPaths::StoredForTests).
//
// Pages of any origin may upload (the web build of the game is served from elsewhere): uploads
// answer CORS preflights and carry Access-Control-Allow-Origin on every reply. The dashboard's
// paths answer no other origin.
//
// Session documents posted to kSessionPath go to their own table, `sessions`:
//   id INTEGER PRIMARY KEY (arrival order), session_key TEXT UNIQUE (the document's
//   session.key), received_at TEXT (UTC, ISO 8601 with milliseconds), body TEXT (as posted).
// A document whose key is stored already is answered 200 and not stored again, so a client
// that retries after a lost answer never counts a session twice. A status other than 2xx
// (SetStatus) is answered without storing anything there.
//
// A hostile or broken client cannot exhaust it (request_server.h): every request, its head
// included, has a deadline from its connection's arrival, silent connections are closed,
// connections beyond a bound shed the oldest, and requests are parsed strictly. Each body is
// read through the game's bounded JSON reader (depth and size). What is stored is bounded by
// a quota per receive day (answered 429 until the next UTC day) and in total (503): the game
// keeps a refused session and sends it again.
//
// When the database cannot be reached, uploads and the dashboard are answered 503, and one
// line is logged when it goes and one when it is back.
//
// It serves from its own threads (a test tool; the game itself never makes threads), so every
// call here is safe while requests are being served.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Orvane {

// Whether paths other than the session path and the dashboard's are served.
enum class OtherPaths {
  NotFound,
  // Any JSON posted to any other path is stored in `posts` (path, received_at, body) and
  // answered with its row's id: the HTTP client's own tests post to paths of their choosing.
  StoredForTests,
};

// Every member has an initializer so that designated initialisers may name only what they change.
struct CollectorOptions {
  // A SQLite file, created when missing, or a "postgresql://" address; empty keeps the rows
  // in memory only.
  std::string dbPath{};
  int status = 200;          // answered to every valid POST
  int port = 0;              // 0 picks any free port
  std::string bind = "127.0.0.1";  // the address served on
  // When set, the dashboard answers only requests that carry it ("?token=" or
  // "Authorization: Bearer"); uploads never need it. Required when `bind` is not loopback.
  std::string token{};
  std::string hangPath{};    // POSTs to this path are stored but never answered (until Stop)
  std::string replyText{};   // when set, answered to session documents in place of the JSON reply
  // From a connection's arrival to its body being stored. A request not done by then is
  // answered 503 and never stored: its client may have given up and will send it again.
  double requestSeconds = 10.0;
  // A connection that sends nothing for this long before its request is whole is closed.
  double idleSeconds = 2.0;
  // Threads that run whole requests; reading them takes none.
  int workers = 16;
  // Connections open at once; beyond it the oldest still sending its request is closed.
  std::size_t maxConnections = 8192;
  OtherPaths otherPaths = OtherPaths::NotFound;
  // Bytes of bodies stored per UTC receive day and in all, counted from what the store holds
  // at start; 0 sets no bound.
  std::int64_t dayQuotaBytes = std::int64_t{16} << 30;
  std::int64_t totalQuotaBytes = std::int64_t{1} << 40;
  // Whether an upload may say when it arrived ("X-Load-Received-At: 2026-12-23T10:00:00.000Z"),
  // so that a load test spreads its sessions over days; never for real clients.
  bool loadTestClock = false;
  // The PostgreSQL password, when the address does not carry it (it should not: a command
  // line is readable by every user of the machine).
  std::string dbPassword{};
};

// Where the game posts its session documents.
inline constexpr const char* kSessionPath = "/v6/analytics/session";

struct CollectedPost {
  std::int64_t id;
  std::string path;
  std::string receivedAt;  // UTC, "2024-05-01T12:00:00.123Z"
  std::string body;
};

struct CollectedSession {
  std::int64_t id;
  std::string sessionKey;
  std::string receivedAt;
  std::string body;
};

class Collector {
 public:
  explicit Collector(CollectorOptions options);
  ~Collector();  // stops
  Collector(const Collector&) = delete;
  Collector& operator=(const Collector&) = delete;

  // Opens the store and starts serving; false, with a log line, when the store cannot be
  // opened or the port cannot be bound. Once serving, connections are accepted at once.
  bool Start();
  // Releases hanging requests and waits for the server threads to end; a stopped collector
  // does not start again.
  void Stop();

  // The bound port; 0 before Start.
  int Port() const;
  // Every stored post of other paths, oldest first, including those of earlier runs on the
  // same file.
  std::vector<CollectedPost> Received() const;
  // Every stored session document, in arrival order (for tests: it holds them all at once).
  std::vector<CollectedSession> Sessions() const;
  // The same from a store, without serving; null (logged) when it cannot be read.
  static std::optional<std::vector<CollectedSession>> ReadSessions(const std::string& dbPath,
                                                                   const std::string& password = {});
  // The same a page at a time, so that a store of any size can be read; false, logged, when
  // it cannot be read.
  static bool ForEachSession(const std::string& dbPath, const std::string& password,
                             const std::function<void(const std::vector<CollectedSession>&)>& page);
  // Empties the summary tables and extracts every stored body's figures again (after the
  // extraction changed), in one transaction; the sessions read, or null, logged, on failure.
  static std::optional<std::int64_t> ReExtract(const std::string& dbPath, const std::string& password = {});
  void SetStatus(int status);
  void SetHangPath(std::string path);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace Orvane
