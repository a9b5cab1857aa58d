#pragma once
// The collector's HTTP server: one thread that owns every connection and reads and writes
// them as they become ready, and a pool of workers that only ever see whole requests.
//
// A thread per connection lets whoever opens many connections, or sends a request a byte at
// a time, hold every thread while honest uploads wait behind them; here a connection that has
// not sent its whole request costs a buffer and a file descriptor, nothing more. So:
// - the arrival deadline runs from the connection's accept and covers the request line, the
//   headers, the body and the wait for a worker: a request not whole by then is answered 503,
//   its handler never runs, and nothing of it is stored;
// - a connection that sends nothing for `idleSeconds` (before its request is whole) is closed;
// - at `maxConnections` open, or `maxBufferedBytes` held for requests not yet whole, the
//   oldest connection still reading is closed to make room, so a flood of idle sockets or of
//   half-sent bodies sheds itself instead of locking new clients out or filling memory;
// - requests are read strictly (request_reader.h) and refused with the reader's status.
// Every answer closes its connection, which makes each request's deadline its own.
//
// Handlers run on the workers, never on the connections' thread, so a slow handler (a page
// over a large store, a held test request) delays no reading.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tools/collector/request_reader.h"

namespace Orvane {

struct ServerReply {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // beyond type, length and close
};

struct RequestServerOptions {
  std::string bind = "127.0.0.1";
  int port = 0;  // 0 picks a free one
  int workers = 16;
  double requestSeconds = 10.0;
  double idleSeconds = 2.0;
  // Kept below the process's file limit when that is lower.
  std::size_t maxConnections = 8192;
  std::size_t maxBufferedBytes = 256u << 20;
  RequestLimits limits{};
};

using RequestHandler = std::function<ServerReply(const ServerRequest&)>;

class RequestServer {
 public:
  RequestServer(RequestServerOptions options, RequestHandler handler);
  ~RequestServer();  // stops
  RequestServer(const RequestServer&) = delete;
  RequestServer& operator=(const RequestServer&) = delete;

  // Binds and starts serving; the bound port, or 0 with `error` set.
  int Listen(std::string& error);
  // Closes every connection and waits for the threads; a handler still running is waited for,
  // so whatever holds one must release it first.
  void Stop();

 private:
  struct Loop;
  std::unique_ptr<Loop> loop_;
};

}  // namespace Orvane
