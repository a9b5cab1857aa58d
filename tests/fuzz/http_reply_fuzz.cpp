// Whatever a server, a proxy or a broken network may answer to an upload: the input is sent
// back as the raw reply (status line, headers, body) on loopback, and the client must finish
// the request with some result.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/http/http_client.h"
#include "platform/scene/log.h"

namespace {

// Accepts one connection, reads the request (until the client has nothing more to say for a
// moment), answers `reply` and closes.
class OneShotServer {
 public:
  OneShotServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener_, 4) != 0) std::abort();
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  int Port() const { return port_; }

  void Answer(const std::string& reply) {
    const int connection = accept(listener_, nullptr, nullptr);
    if (connection < 0) return;
    std::string request;
    char buffer[4096];
    for (;;) {
      pollfd ready{connection, POLLIN, 0};
      if (poll(&ready, 1, request.find("\r\n\r\n") == std::string::npos ? 1000 : 5) <= 0) break;
      const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      request.append(buffer, static_cast<size_t>(got));
    }
    send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
    shutdown(connection, SHUT_WR);
    close(connection);
  }

 private:
  int listener_ = -1;
  int port_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static OneShotServer server;
  static const bool quiet = (engine::log::SetConsole(false), true);
  (void)quiet;
  static engine::HttpClient client;
  // Loopback answers at once: a short deadline keeps a stalled case from looking like a hang.
  client.SetTimeouts({.connectSeconds = 1.0, .totalSeconds = 5.0});
  const std::string reply(reinterpret_cast<const char*>(data), size);
  std::thread answering([&] { server.Answer(reply); });
  const auto request = client.Post("http://127.0.0.1:" + std::to_string(server.Port()) + "/session", "{}");
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!request->IsDone() && std::chrono::steady_clock::now() < giveUp) {
    client.Pump();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  answering.join();
  // A request the client never finishes would hang a game's upload for good.
  if (!request->IsDone()) __builtin_trap();
  (void)request->ResponseCode();
  (void)request->Text();
  return 0;
}
