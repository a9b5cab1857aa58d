/*
 * Sets up and controls a private PostgreSQL server by running its command-line programs through
 * the shell. The constructor picks the user and port, creates the data folder and starts the
 * server, giving up at the first failure with the URL still empty. Every command goes through Run,
 * which applies the user prefix and records the reason for a failure, so the prefix must be
 * settled before the first command.
 */
#include "tests/tools/postgres_server.h"

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/shell.h"

namespace engine::testing {
namespace {

constexpr const char* kBin = "/usr/lib/postgresql/15/bin";

// Asked of the kernel and released at once; the server binds it a moment later.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // The port stays 0 from the zero-initialised address, which asks the kernel to choose one;
  // getsockname then reads back its choice. If either call fails the function returns 0.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

}  // namespace

PostgresServer::PostgresServer() {
  if (!std::filesystem::exists(std::string(kBin) + "/pg_ctl")) {
    whyNot_ = std::string("PostgreSQL's server programs are not installed in ") + kBin;
    return;
  }
  if (geteuid() == 0) {
    // The folder must change owner first, or initdb, running as nobody, could not create its data
    // folder inside it.
    const passwd* nobody = getpwnam("nobody");
    if (!nobody || chown(dir_.Path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
      whyNot_ = "running as root, and the folder cannot be handed to the user nobody";
      return;
    }
    prefix_ = "setpriv --reuid=" + std::to_string(nobody->pw_uid) + " --regid=" + std::to_string(nobody->pw_gid) +
              " --clear-groups ";
  }
  data_ = (dir_ / "data").string();
  const int port = FreePort();
  if (!Run(std::string(kBin) + "/initdb -D " + data_ + " -U orvane --auth=trust -E UTF8 --no-sync", "initdb")) return;
  // Kept as a member so that Resume after Pause reuses the same port, which keeps url_ valid. The
  // Unix socket goes into the temporary folder, which the server's user can write to.
  startOptions_ = "-p " + std::to_string(port) + " -k " + dir_.Path().string() +
                  " -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=40";
  started_ = Resume();
  if (started_) url_ = "postgresql://orvane@127.0.0.1:" + std::to_string(port) + "/postgres";
}

bool PostgresServer::Pause() { return Run(std::string(kBin) + "/pg_ctl -D " + data_ + " -m fast -w stop", "pg_ctl stop"); }

bool PostgresServer::Resume() {
  return Run(std::string(kBin) + "/pg_ctl -D " + data_ + " -l " + (dir_ / "server.log").string() + " -w -o \"" +
                 startOptions_ + "\" start",
             "pg_ctl start");
}

bool PostgresServer::RequirePassword(const std::string& user, const std::string& password) {
  const std::string host = url_.substr(url_.find('@') + 1, url_.rfind(':') - url_.find('@') - 1);
  const std::string port = url_.substr(url_.rfind(':') + 1, url_.rfind('/') - url_.rfind(':') - 1);
  const std::string psql = std::string(kBin) + "/psql -h " + host + " -p " + port + " -U orvane -d postgres -qc ";
  // The first matching line wins: this role by password, everyone else as before.
  return Run(psql + "\"CREATE ROLE " + user + " LOGIN PASSWORD '" + password + "'\"", "CREATE ROLE") &&
         Run(psql + "\"GRANT CREATE ON SCHEMA public TO " + user + "\"", "GRANT") &&
         Run("sed -i '1i host all " + user + " 127.0.0.1/32 scram-sha-256' " + data_ + "/pg_hba.conf", "pg_hba.conf") &&
         Run(std::string(kBin) + "/pg_ctl -D " + data_ + " reload", "pg_ctl reload");
}

PostgresServer::~PostgresServer() {
  // Runs before dir_ is destroyed, so the server stops before its folder goes. Immediate mode
  // skips the clean shutdown, which costs nothing for data about to be deleted.
  if (started_) Run(std::string(kBin) + "/pg_ctl -D " + data_ + " -m immediate stop", "pg_ctl stop");
}

bool PostgresServer::Run(const std::string& command, const char* what) {
  const ShellRun run = RunShell(prefix_ + command + " 2>&1");
  if (run.started && run.exitCode == 0) return true;
  // Holds the latest failure, such as "initdb failed: " and the program's output, error stream
  // included. A later success does not clear it.
  whyNot_ = std::string(what) + " failed: " + run.output;
  return false;
}

}  // namespace engine::testing
