// orvane-collector: serves the local collector until interrupted. Prints the bound port on its
// own line first, so a script that asked for --port 0 can read where to post. With --dump it
// prints the stored session documents instead, one compact JSON line each, and exits.
//
// A PostgreSQL password belongs in ORVANE_COLLECTOR_DB_PASSWORD or a file (--db-password-file),
// not in the address: every user of the machine can read a command line.

#include <CLI/CLI.hpp>
#include <csignal>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/json_text.h"
#include "platform/scene/log.h"
#include "tools/collector/collector.h"
#include "tools/collector/collector_store.h"

namespace {

constexpr const char* kPasswordVariable = "ORVANE_COLLECTOR_DB_PASSWORD";
constexpr std::int64_t kMegabyte = 1 << 20;

// The password from the file or the environment; false, logged, when the file cannot be read.
bool ReadPassword(const std::string& file, std::string& password) {
  if (file.empty()) {
    if (const char* variable = std::getenv(kPasswordVariable)) password = variable;
    return true;
  }
  std::ifstream in(file);
  if (!in || !std::getline(in, password)) {
    engine::log::Error("Collector: cannot read the database password from \"" + file + "\"");
    return false;
  }
  return true;
}

// Null, after CLI11 has printed help or the refusal, when the collector should not run.
std::optional<Orvane::CollectorOptions> ParseOptions(int argc, char** argv, bool& dump, bool& reExtract,
                                                     int& exitCode) {
  Orvane::CollectorOptions options;
  options.dbPath = "collector.sqlite";
  std::int64_t dayQuotaMb = options.dayQuotaBytes / kMegabyte;
  std::int64_t totalQuotaMb = options.totalQuotaBytes / kMegabyte;
  std::string passwordFile;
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
  app.add_option("--db-password-file", passwordFile,
                 std::string("File whose first line is the PostgreSQL password (else ") + kPasswordVariable + ")");
  app.add_option("--day-quota-mb", dayQuotaMb, "Megabytes of bodies stored per UTC day before uploads get 429; 0: no bound")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--total-quota-mb", totalQuotaMb, "Megabytes stored in all before uploads get 503; 0: no bound")
      ->check(CLI::NonNegativeNumber);
  app.add_flag("--load-test-clock", options.loadTestClock,
               "Let uploads set their receive time (header X-Load-Received-At), for load tests only");
  app.add_option("--status", options.status, "HTTP status answered to valid posts")->check(CLI::Range(100, 599));
  app.add_option("--hang", options.hangPath, "Path whose posts are stored but never answered");
  app.add_flag("--dump", dump, "Print every stored session document, one per line in arrival order, and exit");
  app.add_flag("--re-extract", reExtract,
               "Extract the summaries the dashboard reads from every stored session again, and exit");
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
  options.dayQuotaBytes = dayQuotaMb * kMegabyte;
  options.totalQuotaBytes = totalQuotaMb * kMegabyte;
  if (!ReadPassword(passwordFile, options.dbPassword)) {
    exitCode = 1;
    return std::nullopt;
  }
  if (Orvane::LocationHasPassword(options.dbPath)) {
    engine::log::Warning(std::string("Collector: the database address carries its password, which every user of this "
                                     "machine can read from the command line; use ") +
                         kPasswordVariable + " or --db-password-file");
  }
  return options;
}

int Dump(const Orvane::CollectorOptions& options) {
  const bool read = Orvane::Collector::ForEachSession(
      options.dbPath, options.dbPassword, [](const std::vector<Orvane::CollectedSession>& page) {
        for (const Orvane::CollectedSession& session : page) {
          // Stored as posted; written again compact so that each document is one line whatever
          // its sender's spacing. Read through the bounded reader: a store written before
          // uploads were bounded may hold a nest deep enough to overflow the writer's stack.
          engine::JsonError error;
          const auto document = engine::ParseJsonText<nlohmann::ordered_json>(session.body, error);
          std::cout << (document ? document->dump() : session.body) << '\n';
        }
      });
  std::cout.flush();
  return read ? 0 : 1;
}

int ReExtract(const Orvane::CollectorOptions& options) {
  const std::optional<std::int64_t> count = Orvane::Collector::ReExtract(options.dbPath, options.dbPassword);
  if (!count) return 1;
  std::cout << "extracted the figures of " << *count << " sessions again\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  bool dump = false;
  bool reExtract = false;
  const std::optional<Orvane::CollectorOptions> options = ParseOptions(argc, argv, dump, reExtract, exitCode);
  if (!options) return exitCode;
  if (dump) return Dump(*options);
  if (reExtract) return ReExtract(*options);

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
