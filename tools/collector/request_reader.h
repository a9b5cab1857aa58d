#pragma once
// Reads one HTTP/1.1 request from the bytes of a connection as they arrive, strictly: the
// collector faces the open internet, and every ambiguity a lenient parser resolves one way
// (two lengths, an encoding it does not know, a NUL that ends a C string early) is one a proxy
// in front of it may resolve the other way. So anything unclear is refused with a status,
// never guessed at.
//
// It only accumulates and checks; deadlines and sockets belong to the server
// (request_server.h).

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orvane {

struct ServerRequest {
  std::string method;
  std::string path;   // without the query
  std::string query;  // after '?', still encoded; empty when there was none
  // Names in lower case, in the order sent.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // chunks already joined

  // The value of the one header named `lowerName`, or "" when absent.
  std::string Header(std::string_view lowerName) const;
  // The decoded value of query parameter `name`, or "" when absent.
  std::string QueryValue(std::string_view name) const;
};

struct RequestLimits {
  std::size_t maxHeadBytes = 16 * 1024;  // the request line and every header together
  std::size_t maxBodyBytes = 8u * 1024u * 1024u;
};

class RequestReader {
 public:
  enum class State {
    ReadingHead,
    ReadingBody,
    Complete,
    Refused,  // Refusal() says how to answer
  };
  struct Refusal {
    int status = 400;
    std::string reason;
  };

  explicit RequestReader(RequestLimits limits = {}) : limits_(limits) {}

  // Takes the next bytes off the connection. Bytes after a complete request are refused:
  // every answer closes its connection, so a client has no business sending more.
  State Feed(std::string_view bytes);
  State Current() const { return state_; }
  // True once the head is read and the client asked to hear "100 Continue" before its body.
  bool WantsContinue() const { return state_ == State::ReadingBody && expectsContinue_; }
  // Bytes held for the request so far, body included.
  std::size_t BufferedBytes() const { return pending_.size() + request_.body.size(); }

  const ServerRequest& Request() const { return request_; }
  ServerRequest TakeRequest() { return std::move(request_); }
  const Refusal& Why() const { return refusal_; }

 private:
  State Refuse(int status, std::string reason);
  State ReadHead();
  State ReadBody();
  State ReadChunks();

  RequestLimits limits_;
  State state_ = State::ReadingHead;
  bool chunked_ = false;
  bool expectsContinue_ = false;
  std::size_t declaredLength_ = 0;
  std::string pending_;  // bytes received and not yet taken into the request
  ServerRequest request_;
  Refusal refusal_;
};

}  // namespace Orvane
