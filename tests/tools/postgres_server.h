#pragma once
// A throwaway PostgreSQL server of its own in a temporary folder, on a free loopback port,
// stopped and removed with the object. The server refuses to run as root, so when the tests
// do (as in CI) it runs as the unprivileged user "nobody".

#include <string>

#include "tests/support/temp_dir.h"

namespace engine::testing {

class PostgresServer {
 public:
  PostgresServer();
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  // Empty when the server could not start; WhyNot() then says why, for the skip message.
  const std::string& Url() const { return url_; }
  const std::string& WhyNot() const { return whyNot_; }

  // Stops the server, as an outage would, and starts it again on the same port and data.
  bool Pause();
  bool Resume();
  // Makes `user` a role that must sign in with `password` over TCP (every other role keeps
  // signing in without one); false when the server refused.
  bool RequirePassword(const std::string& user, const std::string& password);

 private:
  bool Run(const std::string& command, const char* what);

  TempDir dir_;
  std::string prefix_;  // runs a command as the server's user
  std::string data_;
  std::string startOptions_;  // pg_ctl's -o
  std::string url_;
  std::string whyNot_;
  bool started_ = false;
};

}  // namespace engine::testing
