// orvane-collector-load: posts session documents to a collector at a chosen rate and
// concurrency, and prints what it sustained: sessions per second and latency percentiles.
//
// The documents are real ones: a file of session documents one per line, as the collector's
// --dump writes them after seeded autoplay runs. Each post is one of them with a fresh
// session key (and a player of its own per template pass), so every post is a new session
// for the store to keep, not a repeat it can skip. With --days, the posts say they arrived
// over that many days before today (a collector started with --load-test-clock believes them),
// so that a store filled in minutes has the shape of one filled over months.
//
// With --routes N it posts nothing: it asks for the dashboard's page and each API route N
// times (with --query's filters, when given) and prints each one's p50 and p95 in milliseconds.

#include <httplib.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

constexpr const char* kSessionPath = "/v6/analytics/session";

struct LoadOptions {
  std::string host = "127.0.0.1";
  int port = 0;
  std::string documents;
  int sessions = 2000;
  int concurrency = 8;
  double rate = 0;  // sessions per second over all workers; 0 sends as fast as answers come
  std::string label;
  int days = 0;
  int routes = 0;
  std::string query;  // appended to every route timed, after '?'
};

std::vector<Json> ReadDocuments(const std::string& path) {
  std::vector<Json> documents;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    Json document = Json::parse(line, nullptr, false);
    if (document.is_object() && document.contains("session") && document["session"].is_object()) {
      documents.push_back(std::move(document));
    }
  }
  return documents;
}

// Unique across runs of the tool as long as the label differs; the store only needs unique.
std::string Key(const std::string& label, int index) {
  char key[64];
  std::snprintf(key, sizeof key, "%08x-load-%04x-%012d", static_cast<unsigned>(std::hash<std::string>{}(label)),
                static_cast<unsigned>(index % 0xffff), index);
  return key;
}

// Spread over the days before today, a different hour and minute for each index.
std::string ReceivedAt(int index, int days) {
  const std::time_t now = std::time(nullptr);
  const std::time_t day = now - static_cast<std::time_t>(1 + index % days) * 86400;
  const std::time_t at = day - day % 86400 + (index * 37) % 86400;
  std::tm utc{};
  gmtime_r(&at, &utc);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000Z", &utc);
  return text;
}

double Percentile(std::vector<double>& sorted, double share) {
  if (sorted.empty()) return 0;
  const auto at = static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(at, sorted.size() - 1)];
}

// Every route the dashboard serves, the page first.
std::vector<std::string> Routes(httplib::Client& client) {
  std::vector<std::string> routes = {"/", "/api"};
  const auto index = client.Get("/api");
  if (!index || index->status != 200) return routes;
  for (const Json& view : Json::parse(index->body, nullptr, false)) {
    if (view.is_object() && view.contains("json")) routes.push_back(view["json"].get<std::string>());
  }
  return routes;
}

int TimeRoutes(const LoadOptions& options) {
  httplib::Client client(options.host, options.port);
  client.set_read_timeout(120);
  Json report = {{"label", options.label}, {"repeats", options.routes}, {"query", options.query}};
  bool failed = false;
  for (const std::string& route : Routes(client)) {
    const std::string asked = options.query.empty() ? route : route + "?" + options.query;
    std::vector<double> ms;
    for (int i = 0; i < options.routes; ++i) {
      const Clock::time_point sent = Clock::now();
      const auto answer = client.Get(asked);
      if (!answer || answer->status != 200) failed = true;
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    }
    std::sort(ms.begin(), ms.end());
    report["routes"][route] = {{"p50_ms", Percentile(ms, 0.50)}, {"p95_ms", Percentile(ms, 0.95)}};
  }
  std::cout << report.dump() << std::endl;
  return failed ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  LoadOptions options;
  CLI::App app{"Posts real session documents to a collector and reports sessions per second and latency.",
               "orvane-collector-load"};
  app.add_option("--host", options.host, "Collector address (default: 127.0.0.1)");
  app.add_option("--port", options.port, "Collector port")->required()->check(CLI::Range(1, 65535));
  app.add_option("--documents", options.documents,
                 "File of session documents, one per line (collector --dump); needed unless --routes");
  app.add_option("--sessions", options.sessions, "Sessions to post (default: 2000)")->check(CLI::PositiveNumber);
  app.add_option("--concurrency", options.concurrency, "Posts in flight at once (default: 8)")
      ->check(CLI::Range(1, 256));
  app.add_option("--rate", options.rate, "Sessions per second to aim at; 0 (default) sends as fast as answered")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--label", options.label, "Name of this run in the report; also keeps keys apart between runs");
  app.add_option("--days", options.days, "Spread the receive times over this many days before today")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--routes", options.routes, "Time the page and each API route this many times instead of posting")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--query", options.query, "Filters to ask every timed route for, as the query after '?'");
  CLI11_PARSE(app, argc, argv);
  if (options.routes > 0) return TimeRoutes(options);

  const std::vector<Json> documents = options.documents.empty() ? std::vector<Json>{} : ReadDocuments(options.documents);
  if (documents.empty()) {
    std::cerr << "orvane-collector-load: no session documents in " << options.documents << '\n';
    return 1;
  }
  // Bodies are made before the clock starts, so the figure is the collector's, not ours.
  std::vector<std::string> bodies;
  bodies.reserve(static_cast<std::size_t>(options.sessions));
  for (int i = 0; i < options.sessions; ++i) {
    Json document = documents[static_cast<std::size_t>(i) % documents.size()];
    document["session"]["key"] = Key(options.label, i);
    const int pass = i / static_cast<int>(documents.size());
    document["device_key"] = document.value("device_key", std::string()) + "-" + std::to_string(pass);
    bodies.push_back(document.dump());
  }

  std::atomic<int> next = 0;
  std::atomic<int> failed = 0;
  std::mutex mutex;
  std::vector<double> latenciesMs;
  latenciesMs.reserve(bodies.size());
  const Clock::time_point start = Clock::now();
  std::vector<std::thread> workers;
  for (int w = 0; w < options.concurrency; ++w) {
    workers.emplace_back([&] {
      httplib::Client client(options.host, options.port);
      client.set_connection_timeout(5);
      client.set_read_timeout(30);
      std::vector<double> mine;
      for (int i = next++; i < options.sessions; i = next++) {
        if (options.rate > 0) {
          std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(i / options.rate)));
        }
        const Clock::time_point sent = Clock::now();
        httplib::Headers headers;
        if (options.days > 0) headers.emplace("X-Load-Received-At", ReceivedAt(i, options.days));
        const auto answer =
            client.Post(kSessionPath, headers, bodies[static_cast<std::size_t>(i)], "application/json");
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        if (!answer || answer->status != 200) {
          ++failed;
          continue;
        }
        mine.push_back(ms);
      }
      const std::lock_guard lock(mutex);
      latenciesMs.insert(latenciesMs.end(), mine.begin(), mine.end());
    });
  }
  for (std::thread& worker : workers) worker.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::sort(latenciesMs.begin(), latenciesMs.end());
  const Json report = {{"label", options.label},
                       {"sessions", options.sessions},
                       {"stored_or_answered", latenciesMs.size()},
                       {"failed", failed.load()},
                       {"concurrency", options.concurrency},
                       {"rate_asked", options.rate},
                       {"seconds", seconds},
                       {"sessions_per_second", static_cast<double>(latenciesMs.size()) / seconds},
                       {"p50_ms", Percentile(latenciesMs, 0.50)},
                       {"p99_ms", Percentile(latenciesMs, 0.99)},
                       {"max_ms", latenciesMs.empty() ? 0.0 : latenciesMs.back()}};
  std::cout << report.dump() << std::endl;
  return failed.load() == 0 ? 0 : 2;
}
