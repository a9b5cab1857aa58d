// orvane-collector: serves the local collector until interrupted. Prints the bound port on its
// own line first, so a script that asked for --port 0 can read where to post. With --dump it
// prints the stored session documents instead, one compact JSON line each, and exits.

#include <CLI/CLI.hpp>
#include <csignal>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tools/collector/collector.h"

namespace {

// Null, after CLI11 has printed help or the refusal, when the collector should not run.
std::optional<Orvane::CollectorOptions> ParseOptions(int argc, char** argv, bool& dump, int& exitCode) {
  Orvane::CollectorOptions options;
  options.dbPath = "collector.sqlite";
  CLI::App app{"Stores posted JSON bodies and serves the studio's dashboard of the sessions among them.",
               "orvane-collector"};
  app.add_option("--port", options.port, "Port to serve on; 0 picks a free one")->check(CLI::Range(0, 65535));
  app.add_option("--bind", options.bind, "Address to serve on (default: 127.0.0.1); any other needs --token");
  // Read from the environment too, where other users of the machine cannot list it.
  app.add_option("--token", options.token, "Secret the dashboard and its API require (?token= or Bearer)")
      ->envname("ORVANE_COLLECTOR_TOKEN");
  app.add_option("--db", options.dbPath,
                 "SQLite file the bodies go to (default: collector.sqlite), or a PostgreSQL database "
                 "(postgresql://USER@HOST:PORT/NAME) that several collectors may share");
  app.add_option("--status", options.status, "HTTP status answered to valid posts")->check(CLI::Range(100, 599));
  app.add_option("--hang", options.hangPath, "Path whose posts are stored but never answered");
  app.add_flag("--dump", dump, "Print every stored session document, one per line in arrival order, and exit");
  // Parsed from a vector (CLI11 wants it reversed): its argc/argv overload trips a false
  // null-dereference warning in GCC 12 at -O2.
  std::vector<std::string> reversed;
  for (int i = argc - 1; i > 0; --i) reversed.emplace_back(argv[i]);
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    exitCode = app.exit(error);
    return std::nullopt;
  }
  return options;
}

int Dump(const std::string& dbPath) {
  const auto sessions = Orvane::Collector::ReadSessions(dbPath);
  if (!sessions) return 1;
  for (const Orvane::CollectedSession& session : *sessions) {
    // Stored as posted; written again compact so that each document is one line whatever its
    // sender's spacing.
    const auto document = nlohmann::ordered_json::parse(session.body, nullptr, false);
    std::cout << (document.is_discarded() ? session.body : document.dump()) << '\n';
  }
  std::cout.flush();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  bool dump = false;
  const std::optional<Orvane::CollectorOptions> options = ParseOptions(argc, argv, dump, exitCode);
  if (!options) return exitCode;
  if (dump) return Dump(options->dbPath);

  // Blocked before the server threads exist, so they inherit the mask and only sigwait sees
  // the signal: the main thread then stops the server in an orderly way.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  Orvane::Collector collector(*options);
  if (!collector.Start()) return 1;
  std::cout << collector.Port() << std::endl;

  int received = 0;
  sigwait(&signals, &received);
  collector.Stop();
  return 0;
}
