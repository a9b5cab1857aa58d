#pragma once
// The local collector: a loopback HTTP server that takes JSON POSTs on any path and stores
// each body, with its path and the time it arrived, in a SQLite file. Upload tests read back
// what arrived; in development it stands in for the game-services server.
//
// It serves from its own threads (a test tool; the game itself never makes threads), so every
// call here is safe while requests are being served. It never logs from those threads.
//
// A hostile or broken client cannot exhaust it: every body is capped (declared or chunked), a
// client silent for a few seconds is dropped, each request has a deadline, and connections
// beyond a bound are answered at once rather than left waiting.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Every member has an initializer so that designated initialisers may name only what they change.
struct CollectorOptions {
  std::string dbPath{};      // created when missing; empty keeps the rows in memory only
  int status = 200;          // answered to every valid POST
  int port = 0;              // on 127.0.0.1; 0 picks any free port
  std::string hangPath{};    // POSTs to this path are stored but never answered (until Stop)
  // From a connection's arrival to its body being stored. A request not done by then is
  // answered 503 and never stored: its client may have given up and will send it again.
  double requestSeconds = 10.0;
  // Connections served at once; slow clients hold one each until cut off, so these are many
  // more than the handful an honest game opens.
  int workers = 64;
};

struct CollectedPost {
  std::int64_t id;
  std::string path;
  std::string receivedAt;  // UTC, "2024-05-01T12:00:00.123Z"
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
  // Every stored post, oldest first, including those of earlier runs on the same file.
  std::vector<CollectedPost> Received() const;
  void SetStatus(int status);
  void SetHangPath(std::string path);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine
