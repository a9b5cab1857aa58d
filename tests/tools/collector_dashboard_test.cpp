/*
 * Runs a real collector on a loopback port and checks what its dashboard serves after sessions
 * have been uploaded over HTTP. Session builds the uploaded documents, and the figures, the page
 * and the CSV are then fetched from the same server. Further tests cover which requests need the
 * token, when the collector refuses to start, and the length of its accept queue as the system
 * reports it. Each test has its own collector and must start it before asking for its port, so no
 * sessions carry over.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/support/shell.h"
#include "tests/support/test_world.h"
#include "tools/collector/collector.h"

namespace engine {

using Orvane::Collector;
using Orvane::kSessionPath;
namespace {

using Json = nlohmann::json;

// One session with a single game in it; the extra braces around the game make `games` an array of
// one object. The device key follows from the session key, so k1 and k2 come from different
// devices.
std::string Session(const std::string& key, const std::string& group, int level, const char* status) {
  return Json{{"device_key", "device-" + key},
              {"game_ab_testing", group},
              {"session", {{"key", key}, {"games", {{{"level", level}, {"status", status}, {"playtime", 1000}}}}}}}
      .dump();
}

TEST(CollectorDashboardTest, FiguresFollowWhatWasUploadedOverHttp) {
  Collector collector({});
  ASSERT_TRUE(collector.Start());
  httplib::Client client("127.0.0.1", collector.Port());
  // The third upload repeats the first, key included, as a client does when it sends a session
  // again.
  for (const auto& body : {Session("k1", "A", 1, "WIN"), Session("k2", "B", 1, "LOSE"), Session("k1", "A", 1, "WIN")}) {
    const auto posted = client.Post(kSessionPath, body, "application/json");
    ASSERT_TRUE(posted);
    ASSERT_EQ(posted->status, 200);
  }

  const auto funnel = client.Get("/api/funnel");
  ASSERT_TRUE(funnel);
  ASSERT_EQ(funnel->status, 200);
  const Json rows = Json::parse(funnel->body).at("rows");
  // JSON arrays compare in order, so group A's row must come before B's; the order of members
  // within a row does not matter.
  EXPECT_EQ(rows, (Json{{{"level", 1}, {"group", "A"}, {"started", 1}, {"won", 1}, {"lost", 0}, {"stopped", 1}},
                        {{"level", 1}, {"group", "B"}, {"started", 1}, {"won", 0}, {"lost", 1}, {"stopped", 1}}}))
      << "the repeated upload counts once";

  const auto page = client.Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_NE(page->body.find("<svg"), std::string::npos);
  const auto csv = client.Get("/api/daily.csv");
  ASSERT_TRUE(csv);
  // Only the header row is compared, up to the first CRLF, so the check does not depend on the day
  // of the run.
  EXPECT_EQ(csv->body.substr(0, csv->body.find("\r\n")), "day,group,sessions,players");
  const auto missing = client.Get("/api/nothing");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
}

TEST(CollectorDashboardTest, WithATokenOnlyTheDashboardAsksForIt) {
  Collector collector({.token = "t0ken"});
  ASSERT_TRUE(collector.Start());
  httplib::Client client("127.0.0.1", collector.Port());
  const auto posted = client.Post(kSessionPath, Session("k1", "A", 3, "WIN"), "application/json");
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->status, 200) << "the game uploads without it";

  // One token is a character short and another a character long, so a comparison that stops at the
  // shorter length would be caught. The right one is accepted from the Authorization header or
  // from the query.
  const struct {
    const char* path;
    httplib::Headers headers;
    int status;
  } cases[] = {
      {"/", {}, 401},
      {"/api/funnel", {}, 401},
      {"/?token=t0ke", {}, 401},
      {"/?token=t0kenx", {}, 401},
      {"/api/funnel", {{"Authorization", "Bearer wrong"}}, 401},
      {"/api/funnel", {{"Authorization", "Bearer t0ken"}}, 200},
      {"/api/funnel.csv?token=t0ken", {}, 200},
  };
  for (const auto& c : cases) {
    const auto answer = client.Get(c.path, c.headers);
    ASSERT_TRUE(answer) << c.path;
    EXPECT_EQ(answer->status, c.status) << c.path;
  }
  const auto page = client.Get("/?token=t0ken");
  ASSERT_TRUE(page);
  // A plain link cannot carry an Authorization header, so the page has to repeat the token in its
  // own links or they would lead to a 401.
  EXPECT_NE(page->body.find("href=\"/api/funnel?token=t0ken\""), std::string::npos);
}

TEST(CollectorDashboardTest, ServingBeyondLoopbackNeedsAToken) {
  // Has to exist before Start, since it captures the log line checked below.
  testing::TestWorld world;
  Collector open({.bind = "0.0.0.0"});
  EXPECT_FALSE(open.Start());
  EXPECT_TRUE(world.Logs().Contains("needs a token"));
  Collector guarded({.bind = "0.0.0.0", .token = "t0ken"});
  ASSERT_TRUE(guarded.Start());
  httplib::Client client("127.0.0.1", guarded.Port());
  const auto answer = client.Get("/");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 401);
}

// A queue of a handful drops a burst of new connections, and each dropped client waits a
// second before it tries again.
TEST(CollectorDashboardTest, ListensWithRoomForABurstOfConnections) {
  Collector collector({});
  ASSERT_TRUE(collector.Start());
  // The flags leave out the heading and list listening TCP sockets with numeric ports, so the
  // output is just this collector's line.
  const testing::ShellRun sockets = testing::RunShell("ss -Hltn 'sport = :" + std::to_string(collector.Port()) + "'");
  ASSERT_EQ(sockets.exitCode, 0) << "ss (iproute2) is needed";
  std::istringstream columns(sockets.output);
  std::string state, waiting, queue;
  // For a listening socket the second column is the connections now waiting and the third the
  // queue's limit. The kernel caps that limit at its own maximum, so a system set below 256 fails
  // here as well.
  columns >> state >> waiting >> queue;
  EXPECT_EQ(state, "LISTEN") << sockets.output;
  EXPECT_GE(std::stoi(queue), 256) << "the length of the accept queue, as ss shows it";
}

}  // namespace
}  // namespace engine
