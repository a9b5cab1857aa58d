// The collector on each of its storages: the same uploads give the same rows and the same
// figures, a repeated upload is stored once, and two collectors sharing one
// store (a shared SQLite file, or one PostgreSQL database) store a session once even when both
// receive it at the same moment.

#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"
#include "tests/tools/postgres_server.h"
#include "tools/collector/collector.h"
#include "tools/collector/collector_store.h"

namespace engine::testing {

using Orvane::Collector;
using Orvane::kSessionPath;
namespace {

using Json = nlohmann::json;

std::string Session(const std::string& key, const std::string& group, int level, const char* status, double revenue) {
  return Json{{"device_key", "device-" + key},
              {"game_ab_testing", group},
              {"session",
               {{"key", key},
                {"games", {{{"level", level}, {"status", status}, {"playtime", 1000}}}},
                {"events", {{"interstitial_show", 1}}},
                {"ads_interstitial", {{{"revenue", revenue}}}}}}}
      .dump();
}

// A view's CSV, a line each; empty when it could not be fetched.
std::vector<std::string> CsvLines(httplib::Client& client, const std::string& name, const std::string& query = "") {
  const auto csv = client.Get("/api/" + name + ".csv" + (query.empty() ? "" : "?" + query));
  std::vector<std::string> lines;
  if (!csv) return lines;
  for (std::size_t at = 0; at < csv->body.size();) {
    const std::size_t end = csv->body.find("\r\n", at);
    lines.push_back(csv->body.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// One server for the whole suite: starting one takes a second or two.
PostgresServer& Postgres() {
  static PostgresServer server;
  return server;
}

enum class Backend { Sqlite, Postgres };

class CollectorStorageTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::Sqlite) {
      location_ = (dir_ / "collector.sqlite").string();
      return;
    }
    if (Postgres().Url().empty()) GTEST_SKIP() << "no PostgreSQL server could start here: " << Postgres().WhyNot();
    // Each case gets a database of its own on the shared server.
    const std::string name = std::string("case_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::string database;
    for (const char c : name) database += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
    const std::string admin = Postgres().Url();
    ASSERT_TRUE(Exec(admin, "DROP DATABASE IF EXISTS " + database) && Exec(admin, "CREATE DATABASE " + database));
    location_ = admin.substr(0, admin.rfind('/') + 1) + database;
  }

  static bool Exec(const std::string& url, const std::string& sql);
  // Runs `sql` on the store itself, as another program than the collector would.
  bool ExecOnStore(const std::string& sql) const {
    if (GetParam() == Backend::Postgres) return Exec(location_, sql);
    sqlite3* db = nullptr;
    const bool ok = sqlite3_open(location_.c_str(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
    return ok;
  }

  TestWorld world_;
  TempDir dir_;
  std::string location_;
};

bool CollectorStorageTest::Exec(const std::string& url, const std::string& sql) {
  PGconn* connection = PQconnectdb(url.c_str());
  PQsetNoticeProcessor(connection, [](void*, const char*) {}, nullptr);
  PGresult* result = PQexec(connection, sql.c_str());
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  if (!ok) ADD_FAILURE() << sql << ": " << PQerrorMessage(connection);
  PQclear(result);
  PQfinish(connection);
  return ok;
}

TEST_P(CollectorStorageTest, StoresEachSessionOnceAndGivesTheSameFigures) {
  Collector collector({.dbPath = location_, .otherPaths = Orvane::OtherPaths::StoredForTests});
  ASSERT_TRUE(collector.Start());
  httplib::Client client("127.0.0.1", collector.Port());
  const std::vector<std::string> uploads = {Session("k1", "A", 1, "WIN", 0.5), Session("k2", "B", 1, "LOSE", 0.25),
                                            Session("k3", "A", 2, "LOSE", 1.0), Session("k1", "A", 1, "WIN", 0.5)};
  std::vector<bool> stored;
  for (const std::string& body : uploads) {
    const auto posted = client.Post(kSessionPath, body, "application/json");
    ASSERT_TRUE(posted);
    ASSERT_EQ(posted->status, 200) << posted->body;
    stored.push_back(Json::parse(posted->body).at("stored").get<bool>());
  }
  EXPECT_EQ(stored, (std::vector<bool>{true, true, true, false}));
  const auto other = client.Post("/upload", "[1]", "application/json");
  ASSERT_TRUE(other);
  EXPECT_EQ(Json::parse(other->body).at("id"), 1);

  const auto sessions = collector.Sessions();
  ASSERT_EQ(sessions.size(), 3u);
  EXPECT_EQ(sessions[2].sessionKey, "k3");
  EXPECT_EQ(sessions[2].body, uploads[2]);
  EXPECT_EQ(collector.Received().size(), 1u);

  const auto funnel = client.Get("/api/funnel");
  ASSERT_TRUE(funnel);
  EXPECT_EQ(Json::parse(funnel->body).at("rows"),
            (Json{{{"level", 1}, {"group", "A"}, {"started", 1}, {"won", 1}, {"lost", 0}, {"stopped", 1}},
                  {{"level", 1}, {"group", "B"}, {"started", 1}, {"won", 0}, {"lost", 1}, {"stopped", 1}},
                  {{"level", 2}, {"group", "A"}, {"started", 1}, {"won", 0}, {"lost", 1}, {"stopped", 1}}}));
  const Json ads = Json::parse(client.Get("/api/ads")->body).at("rows");
  ASSERT_EQ(ads.size(), 3u);
  EXPECT_EQ(ads[0].at("interstitials"), 2);
  EXPECT_EQ(ads[0].at("interstitial_revenue"), 1.5);
  EXPECT_EQ(ads[1].at("interstitial_revenue"), 0.25);
  EXPECT_EQ(ads[2].at("group"), "all");
  EXPECT_EQ(ads[2].at("interstitial_revenue"), 1.75);

  // What was stored outlives the collector and reads back for --dump.
  collector.Stop();
  const auto reread = Collector::ReadSessions(location_);
  ASSERT_TRUE(reread);
  EXPECT_EQ(reread->size(), 3u);
}

TEST_P(CollectorStorageTest, TwoCollectorsOnOneStoreKeepEachSessionOnce) {
  Collector first({.dbPath = location_});
  Collector second({.dbPath = location_});
  ASSERT_TRUE(first.Start());
  ASSERT_TRUE(second.Start());
  constexpr int kSessions = 60;
  std::atomic<int> storedAnswers = 0;
  std::atomic<int> failures = 0;
  // Every session goes to both collectors at once, from threads started together.
  std::vector<std::thread> senders;
  for (Collector* collector : {&first, &second}) {
    for (int part = 0; part < 3; ++part) {
      senders.emplace_back([&, collector, part] {
        httplib::Client client("127.0.0.1", collector->Port());
        for (int i = part; i < kSessions; i += 3) {
          const auto posted = client.Post(kSessionPath, Session("key-" + std::to_string(i), "A", 1, "WIN", 0.1),
                                          "application/json");
          if (!posted || posted->status != 200) {
            ++failures;
            continue;
          }
          if (Json::parse(posted->body).at("stored").get<bool>()) ++storedAnswers;
        }
      });
    }
  }
  for (std::thread& sender : senders) sender.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(storedAnswers, kSessions) << "exactly one of the two answers says stored";
  EXPECT_EQ(first.Sessions().size(), static_cast<std::size_t>(kSessions));
  EXPECT_EQ(second.Sessions().size(), static_cast<std::size_t>(kSessions));
}

// A golden set: sessions whose summaries were worked out by hand, implausible values among
// them, uploaded over HTTP as the game does, read back from the API as CSV (the figures as the
// page prints them), and read again after the summaries were extracted once more from the
// stored bodies.
//   s1  p1, group 1-A: level 1 won (30 s), level 2 lost (10 s); 2 min; fps 60 without ads;
//       1 interstitial paid 0.5
//   s2  p1, 1-A: level 2 won (20 s), level 3 left running; 30 s; fps 58 without ads, 40 with;
//       2 interstitials, 1 rewarded paid 1.25
//   s3  p2, 1-B: level 1 lost (5 s), then won (15 s; its level written 1.0); 10 min;
//       fps_no_ads written as the text "60"
//   s4  p3, 1-B: level 5 won (1 s); an interstitial count of 1e308, a revenue of 1e308, a
//       level 9223372036854775807, a level "4", a status "DRAW", a play time of -5 ms, fps_ads
//       -1; fps 30 without ads
//   s5  no device key, 1-A: level 1 won (1 s)
//   and s1 again, as a retry: stored once, counted once.
TEST_P(CollectorStorageTest, AGoldenSetOfSessionsGivesTheFiguresWorkedOutByHand) {
  const Json documents[] = {
      {{"device_key", "p1"}, {"game_ab_testing", "1-A"}, {"session", {{"key", "s1"}, {"playtime", 120000},
        {"fps_no_ads", 60}, {"fps_ads", 0}, {"events", {{"interstitial_show", 1}, {"rewarded_show", 0}}},
        {"games", {{{"level", 1}, {"status", "WIN"}, {"playtime", 30000}}, {{"level", 2}, {"status", "LOSE"}, {"playtime", 10000}}}},
        {"ads_interstitial", {{{"revenue", 0.5}}}}}}},
      {{"device_key", "p1"}, {"game_ab_testing", "1-A"}, {"session", {{"key", "s2"}, {"playtime", 30000},
        {"fps_no_ads", 58}, {"fps_ads", 40}, {"events", {{"interstitial_show", 2}, {"rewarded_show", 1}}},
        {"games", {{{"level", 2}, {"status", "WIN"}, {"playtime", 20000}}, {{"level", 3}, {"status", "START"}, {"playtime", 0}}}},
        {"ads_rewarded", {{{"revenue", 1.25}}}}}}},
      {{"device_key", "p2"}, {"game_ab_testing", "1-B"}, {"session", {{"key", "s3"}, {"playtime", 600000},
        {"fps_no_ads", "60"},
        {"games", {{{"level", 1}, {"status", "LOSE"}, {"playtime", 5000}}, {{"level", 1.0}, {"status", "WIN"}, {"playtime", 15000}}}}}}},
      {{"device_key", "p3"}, {"game_ab_testing", "1-B"}, {"session", {{"key", "s4"}, {"playtime", -5},
        {"fps_no_ads", 30}, {"fps_ads", -1}, {"events", {{"interstitial_show", 1e308}}},
        {"ads_interstitial", {{{"revenue", 1e308}}}},
        {"games", {{{"level", 9223372036854775807LL}, {"status", "WIN"}, {"playtime", 1}}, {{"level", "4"}, {"status", "WIN"}},
                   {{"level", 6}, {"status", "DRAW"}}, {{"level", 5}, {"status", "WIN"}, {"playtime", 1000}}}}}}},
      {{"game_ab_testing", "1-A"}, {"session", {{"key", "s5"},
        {"games", {{{"level", 1}, {"status", "WIN"}, {"playtime", 1000}}}}}}},
  };
  const std::string today = [] {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &utc);
    return std::string(day);
  }();
  const std::map<std::string, std::vector<std::string>> golden = {
      {"overview", {"scope,group,sessions,players,playtime_hours,revenue,revenue_per_player",
                   "all,1-A,3,1,0.041666666666666664,1.75,1.75", "all,1-B,2,2,0.16666666666666666,0,0"}},
      {"daily", {"day,group,sessions,players", today + ",1-A,3,1", today + ",1-B,2,2", today + ",all,5,3"}},
      {"funnel", {"level,group,started,won,lost,stopped", "1,1-A,1,1,0,0", "1,1-B,1,1,1,1", "2,1-A,1,1,1,0",
                  "3,1-A,1,0,0,1", "5,1-B,1,1,0,1"}},
      {"level_shares", {"level,group,reached_pct,won_pct,left_pct,still_playing", "1,1-A,100,100,0,0",
                        "1,1-B,50,50,0,1", "2,1-A,100,100,0,0", "3,1-A,100,0,0,1", "5,1-B,50,50,0,1"}},
      {"levels", {"level,group,games,wins,losses,mean_playtime_s", "1,1-A,2,2,0,15.5", "1,1-B,2,1,1,10",
                  "2,1-A,2,1,1,15", "3,1-A,1,0,0,0", "5,1-B,1,1,0,1"}},
      {"session_playtime", {"from_minutes,group,sessions", "0,1-A,2", "0,1-B,1", "1,1-A,1", "10,1-B,1"}},
      {"fps", {"frames,group,sessions,mean_fps,lowest_fps", "with ads,1-A,1,40,40", "without ads,1-A,2,59,58",
               "without ads,1-B,1,30,30"}},
      {"ads", {"day,group,interstitials,interstitial_revenue,rewarded,rewarded_revenue", today + ",1-A,3,0.5,1,1.25",
               today + ",1-B,0,0,0,0", today + ",all,3,0.5,1,1.25"}},
      {"left_out", {"member,group,values", "device_key,all,1", "session.ads_interstitial[].revenue,all,1",
                    "session.events.interstitial_show,all,1", "session.fps_ads,all,1", "session.fps_no_ads,all,1",
                    "session.games[].level,all,2", "session.games[].status,all,1", "session.playtime,all,1"}},
  };
  const auto check = [&](httplib::Client& client, const char* when) {
    for (const auto& [name, lines] : golden) {
      SCOPED_TRACE(std::string(when) + ": " + name);
      EXPECT_EQ(CsvLines(client, name), lines);
    }
  };
  {
    Collector collector({.dbPath = location_});
    ASSERT_TRUE(collector.Start());
    httplib::Client client("127.0.0.1", collector.Port());
    for (const Json& document : documents) {
      const auto posted = client.Post(kSessionPath, document.dump(), "application/json");
      ASSERT_TRUE(posted);
      ASSERT_EQ(posted->status, 200) << posted->body;
    }
    ASSERT_EQ(client.Post(kSessionPath, documents[0].dump(), "application/json")->status, 200);
    check(client, "at arrival");
  }
  ASSERT_EQ(Collector::ReExtract(location_), 5);
  Collector again({.dbPath = location_});
  ASSERT_TRUE(again.Start());
  httplib::Client client("127.0.0.1", again.Port());
  check(client, "extracted again");
}

// Players over a month: p1 comes back the next day only, p2 a week later only, p3 never, p4
// thirty days later, p5 joins on the third day and comes back the day after. Only p1 (an
// interstitial each day) and p4 (a banner at its return) earn anything. Uploads say
// their receive day; p4's come first, so the reach over a window cannot lean on arrival order
// across players. p3 also uploads before it has a group, so it is a player of two groups but
// one of all; p1 and p2 come back on app version 1.1, p4 plays on platform 2, and p1's second
// session of the first day arrives at 23:30 UTC, which is the next day at UTC+05:30.
TEST_P(CollectorStorageTest, PlayersOverDaysGiveTheActivePlayersRetentionAndValueWorkedOutByHand) {
  const struct {
    const char* player;
    const char* group;  // none: sent before the player had one
    const char* day;
    Json ads = Json::object();
    const char* appVersion = "1.0";
    int platform = 1;
    const char* time = "10:00";
  } visits[] = {
      {"p4", "1-B", "01", Json::object(), "1.0", 2},
      {"p4", "1-B", "31", {{"ads_banner", {{{"revenue", 1.0}}}}}, "1.0", 2},
      {"p1", "1-A", "01", {{"ads_interstitial", {{{"revenue", 0.5}}}}}},
      {"p1", "1-A", "01", Json::object(), "1.0", 1, "23:30"},
      {"p2", "1-A", "01"},
      {"p3", nullptr, "01"},
      {"p3", "1-B", "01"},
      {"p1", "1-A", "02", {{"ads_interstitial", {{{"revenue", 0.25}}}}}, "1.1"},
      {"p5", "1-B", "03"},
      {"p5", "1-B", "04"},
      {"p2", "1-A", "08", Json::object(), "1.1"},
  };
  const std::map<std::string, std::vector<std::string>> golden = {
      {"players",
       {"day,group,dau,wau,mau,dau_per_mau,sessions_per_player", "2027-01-01,1-A,2,2,2,1,1.5",
        "2027-01-01,1-B,2,2,2,1,1", "2027-01-01,all,4,4,4,1,1.5", "2027-01-01,none,1,1,1,1,1",
        "2027-01-02,1-A,1,2,2,0.5,1", "2027-01-02,all,1,4,4,0.25,1", "2027-01-03,1-B,1,3,3,0.3333333333333333,1",
        "2027-01-03,all,1,5,5,0.2,1", "2027-01-04,1-B,1,3,3,0.3333333333333333,1", "2027-01-04,all,1,5,5,0.2,1",
        "2027-01-08,1-A,1,2,2,0.5,1", "2027-01-08,all,1,3,5,0.2,1", "2027-01-31,1-B,1,1,2,0.5,1",
        "2027-01-31,all,1,1,4,0.25,1"}},
      {"retention",
       {"cohort,group,players,d1,d3,d7,d14,d30", "2027-01-01,1-A,2,0.5,0,0.5,0,0", "2027-01-01,1-B,2,0,0,0,0,0.5",
        "2027-01-01,all,4,0.25,0,0.25,0,0.25", "2027-01-01,none,1,0,0,0,0,0", "2027-01-03,1-B,1,1,0,0,0,",
        "2027-01-03,all,1,1,0,0,0,"}},
      {"ltv",
       {"cohort,group,players,d0,d1,d3,d7,d14,d30", "2027-01-01,1-A,2,0.25,0.375,0.375,0.375,0.375,0.375",
        "2027-01-01,1-B,2,0,0,0,0,0,0.5", "2027-01-01,all,4,0.125,0.1875,0.1875,0.1875,0.1875,0.4375",
        "2027-01-01,none,1,0,0,0,0,0,0", "2027-01-03,1-B,1,0,0,0,0,0,", "2027-01-03,all,1,0,0,0,0,0,"}},
  };
  // The same figures filtered, each worked out from the visits above.
  const struct {
    const char* query;
    const char* view;
    std::vector<std::string> lines;
  } filtered[] = {
      // The first week cuts the first day's cohort after its third day: the latest day seen in
      // it is the 4th, and p4's return on the 31st is not counted.
      {"from=2027-01-01&to=2027-01-07", "retention",
       {"cohort,group,players,d1,d3,d7,d14,d30", "2027-01-01,1-A,2,0.5,0,,,", "2027-01-01,1-B,2,0,0,,,",
        "2027-01-01,all,4,0.25,0,,,", "2027-01-01,none,1,0,0,,,", "2027-01-03,1-B,1,1,,,,", "2027-01-03,all,1,1,,,,"}},
      // A group's players are known over all time only, so the range's are left out.
      {"from=2027-01-02", "overview",
       {"scope,group,sessions,players,playtime_hours,revenue,revenue_per_player", "dates,1-A,2,,0,0.25,",
        "dates,1-B,3,,0,1,"}},
      // On 1.1, p1 is first seen on the 2nd and p2 on the 8th, and the week ending on the 8th holds both.
      {"app_version=1.1", "players",
       {"day,group,dau,wau,mau,dau_per_mau,sessions_per_player", "2027-01-02,1-A,1,1,1,1,1",
        "2027-01-02,all,1,1,1,1,1", "2027-01-08,1-A,1,2,2,0.5,1", "2027-01-08,all,1,2,2,0.5,1"}},
      {"app_version=1.1", "retention",
       {"cohort,group,players,d1,d3,d7,d14,d30", "2027-01-02,1-A,1,0,0,,,", "2027-01-02,all,1,0,0,,,",
        "2027-01-08,1-A,1,,,,,", "2027-01-08,all,1,,,,,"}},
      // p4 alone: the month ending on the 31st starts on the 2nd, after its first day.
      {"platform=2", "players",
       {"day,group,dau,wau,mau,dau_per_mau,sessions_per_player", "2027-01-01,1-B,1,1,1,1,1",
        "2027-01-01,all,1,1,1,1,1", "2027-01-31,1-B,1,1,1,1,1", "2027-01-31,all,1,1,1,1,1"}},
      {"platform=2", "ltv",
       {"cohort,group,players,d0,d1,d3,d7,d14,d30", "2027-01-01,1-B,1,0,0,0,0,0,1", "2027-01-01,all,1,0,0,0,0,0,1"}},
      // Version 1's groups without the players of all groups, and a version nobody was in.
      {"test_version=1", "players",
       {"day,group,dau,wau,mau,dau_per_mau,sessions_per_player", "2027-01-01,1-A,2,2,2,1,1.5",
        "2027-01-01,1-B,2,2,2,1,1", "2027-01-02,1-A,1,2,2,0.5,1", "2027-01-03,1-B,1,3,3,0.3333333333333333,1",
        "2027-01-04,1-B,1,3,3,0.3333333333333333,1", "2027-01-08,1-A,1,2,2,0.5,1", "2027-01-31,1-B,1,1,2,0.5,1"}},
      {"test_version=2", "ads", {"day,group,interstitials,interstitial_revenue,rewarded,rewarded_revenue"}},
      // p1's 23:30 session is on the 2nd at UTC+05:30; players still count UTC days.
      {"tz=UTC%2B05%3A30", "daily",
       {"day,group,sessions,players", "2027-01-01,1-A,2,2", "2027-01-01,1-B,2,2", "2027-01-01,all,5,4",
        "2027-01-01,none,1,1", "2027-01-02,1-A,2,1", "2027-01-02,all,2,1", "2027-01-03,1-B,1,1",
        "2027-01-03,all,1,1", "2027-01-04,1-B,1,1", "2027-01-04,all,1,1", "2027-01-08,1-A,1,1",
        "2027-01-08,all,1,1", "2027-01-31,1-B,1,1", "2027-01-31,all,1,1"}},
      {"tz=UTC-01:00&from=2027-01-02&to=2027-01-02", "revenue",
       {"day,group,interstitial,rewarded,banner,revenue,arpdau", "2027-01-02,1-A,0.25,0,0,0.25,0.25",
        "2027-01-02,all,0.25,0,0,0.25,0.25"}},
  };
  // Group B against control A, per player, as tests/tools/data/ab_reference.py works them out:
  // the mean's interval, then the difference from control, its interval and p-value.
  const struct {
    const char* metric;
    const char* group;
    std::vector<double> mean;       // estimate, low, high; none where not worked out
    std::vector<double> vsControl;  // difference, low, high, p; none for the control
  } abResults[] = {
      {"sessions", "1-A", {2.5, -3.853102368087347, 8.853102368087347}, {}},
      {"sessions", "1-B", {}, {-0.8333333333333333, -3.5554439200246124, 1.888777253357946, 0.3058986703151707}},
      {"revenue", "1-B", {}, {-0.041666666666666685, -1.8659203011048335, 1.7825869677715, 0.9401366116911911}},
      {"d1_retention", "1-B", {}, {-0.16666666666666669, -1.0411578660639889, 0.7078245327306556, 0.7093881150142263}},
      {"d7_retention", "1-B", {}, {-0.5, -1.1929519121748386, 0.19295191217483876, 0.17090352023079758}},
  };
  const auto expectFigures = [](const Json& row, std::initializer_list<const char*> columns,
                                const std::vector<double>& want) {
    std::size_t i = 0;
    for (const char* column : columns) {
      if (i < want.size()) {
        EXPECT_NEAR(row.at(column).get<double>(), want[i], 1e-9) << column;
      }
      ++i;
    }
  };
  const auto check = [&](httplib::Client& client, const char* when) {
    for (const auto& [name, lines] : golden) {
      SCOPED_TRACE(std::string(when) + ": " + name);
      EXPECT_EQ(CsvLines(client, name), lines);
    }
    const Json rows = Json::parse(client.Get("/api/ab_results")->body).at("rows");
    for (const auto& want : abResults) {
      SCOPED_TRACE(std::string(when) + ": " + want.metric + " " + want.group);
      const auto row = std::find_if(rows.begin(), rows.end(), [&](const Json& r) {
        return r.at("metric") == want.metric && r.at("group") == want.group;
      });
      ASSERT_NE(row, rows.end());
      expectFigures(*row, {"mean", "low", "high"}, want.mean);
      expectFigures(*row, {"vs_control", "vs_low", "vs_high", "p_value"}, want.vsControl);
      EXPECT_EQ(row->at("significant"), want.vsControl.empty() ? "control" : "no");
    }
    const Json split = Json::parse(client.Get("/api/sample_ratio")->body).at("rows");
    ASSERT_EQ(split.size(), 2u);
    EXPECT_NEAR(split[0].at("p_value").get<double>(), 0.654720846018577, 1e-9);
    EXPECT_EQ(split[0].at("split"), "ok");
    for (const auto& want : filtered) {
      SCOPED_TRACE(std::string(when) + ": " + want.view + "?" + want.query);
      EXPECT_EQ(CsvLines(client, want.view, want.query), want.lines);
    }
    for (const char* bad : {"tz=UTC%2B05%3A45", "tz=Europe/Paris", "from=2027-13-01", "from=2027-01-08&to=2027-01-02",
                            "platform=ios", "from=2027-01-01%27%20OR%201%3D1"}) {
      const auto answer = client.Get(std::string("/api/players.csv?") + bad);
      ASSERT_TRUE(answer) << bad;
      EXPECT_EQ(answer->status, 400) << bad;
      EXPECT_EQ(client.Get(std::string("/?") + bad)->status, 400) << bad;
    }
  };
  {
    Collector collector({.dbPath = location_, .loadTestClock = true});
    ASSERT_TRUE(collector.Start());
    httplib::Client client("127.0.0.1", collector.Port());
    int key = 0;
    for (const auto& visit : visits) {
      Json session = {{"key", "s" + std::to_string(++key)}};
      session.update(visit.ads);
      Json document = {{"device_key", visit.player}, {"game_version", visit.appVersion},
                       {"device_platform", visit.platform}, {"session", session}};
      if (visit.group) document["game_ab_testing"] = visit.group;
      const httplib::Headers at = {
          {"X-Load-Received-At", std::string("2027-01-") + visit.day + "T" + visit.time + ":00.000Z"}};
      const auto posted = client.Post(kSessionPath, at, document.dump(), "application/json");
      ASSERT_TRUE(posted);
      ASSERT_EQ(posted->status, 200) << posted->body;
    }
    check(client, "at arrival");
  }
  ASSERT_EQ(Collector::ReExtract(location_), 11);
  Collector again({.dbPath = location_});
  ASSERT_TRUE(again.Start());
  httplib::Client client("127.0.0.1", again.Port());
  check(client, "extracted again");
}

// A store an older collector kept its summaries in, by group alone and by the hour: opened by
// this one, they are made again from the stored bodies, and uploads go on being counted.
TEST_P(CollectorStorageTest, SummariesOfAnOlderLayoutAreExtractedAgainWhenTheStoreOpens) {
  {
    Collector collector({.dbPath = location_});
    ASSERT_TRUE(collector.Start());
    httplib::Client client("127.0.0.1", collector.Port());
    for (const auto& body : {Session("k1", "A", 1, "WIN", 0.5), Session("k2", "B", 1, "LOSE", 0.25)}) {
      ASSERT_EQ(client.Post(kSessionPath, body, "application/json")->status, 200);
    }
  }
  ASSERT_TRUE(ExecOnStore("DROP TABLE summary_players"));
  ASSERT_TRUE(ExecOnStore("CREATE TABLE summary_players (ab_group TEXT NOT NULL, player TEXT NOT NULL, first_hour TEXT "
                          "NOT NULL, last_level BIGINT, PRIMARY KEY (ab_group, player))"));
  ASSERT_TRUE(ExecOnStore("CREATE TABLE summary_hours (hour TEXT NOT NULL, sessions BIGINT NOT NULL)"));
  Collector again({.dbPath = location_});
  ASSERT_TRUE(again.Start());
  EXPECT_TRUE(world_.Logs().Contains("older layout"));
  httplib::Client client("127.0.0.1", again.Port());
  ASSERT_EQ(client.Post(kSessionPath, Session("k3", "A", 2, "WIN", 1.0), "application/json")->status, 200);
  EXPECT_EQ(CsvLines(client, "funnel"),
            (std::vector<std::string>{"level,group,started,won,lost,stopped", "1,A,1,1,0,1", "1,B,1,0,1,1",
                                      "2,A,1,1,0,1"}));
}

INSTANTIATE_TEST_SUITE_P(Storages, CollectorStorageTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& param) { return param.param == Backend::Sqlite ? "Sqlite" : "Postgres"; });

// An outage of the database is not an empty store: the dashboard and uploads answer 503 (the
// game keeps its sessions and sends them again), one line says it went and one that it came
// back, and nothing is lost once it has.
TEST(CollectorOutageTest, WhileTheDatabaseIsDownUploadsAndTheDashboardAnswer503) {
  TestWorld world;
  PostgresServer server;  // of its own: it is stopped half way
  if (server.Url().empty()) GTEST_SKIP() << "no PostgreSQL server could start here: " << server.WhyNot();
  Collector collector({.dbPath = server.Url()});
  ASSERT_TRUE(collector.Start());
  httplib::Client client("127.0.0.1", collector.Port());
  const auto upload = [&](const std::string& key) {
    const auto answer = client.Post(kSessionPath, Session(key, "A", 1, "WIN", 0.1), "application/json");
    return answer ? answer->status : 0;
  };
  const auto page = [&](const char* path) {
    const auto answer = client.Get(path);
    return answer ? answer->status : 0;
  };
  ASSERT_EQ(upload("before"), 200);

  ASSERT_TRUE(server.Pause());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(upload("during-" + std::to_string(i)), 503);
    EXPECT_EQ(page("/"), 503);
    EXPECT_EQ(page("/api/funnel"), 503);
  }
  EXPECT_EQ(world.Logs().Count("the database cannot be reached"), 1);

  ASSERT_TRUE(server.Resume());
  EXPECT_EQ(upload("during-0"), 200) << "the retry of a refused upload";
  EXPECT_EQ(page("/api/funnel"), 200);
  EXPECT_EQ(world.Logs().Count("the database is back"), 1);
  EXPECT_EQ(collector.Sessions().size(), 2u);
}

// The password travels beside the address, never in it; the address is all a log line names.
TEST(CollectorStoreTest, APasswordGivenApartFromTheAddressSignsIn) {
  TestWorld world;
  if (Postgres().Url().empty()) GTEST_SKIP() << "no PostgreSQL server could start here: " << Postgres().WhyNot();
  ASSERT_TRUE(Postgres().RequirePassword("studio", "s3cret-word"));
  const std::string url = "postgresql://studio@" + Postgres().Url().substr(Postgres().Url().find('@') + 1);
  Collector wrong({.dbPath = url, .dbPassword = "guess"});
  EXPECT_FALSE(wrong.Start());
  Collector right({.dbPath = url, .dbPassword = "s3cret-word"});
  EXPECT_TRUE(right.Start());
  EXPECT_FALSE(world.Logs().Contains("s3cret-word"));

  EXPECT_TRUE(Orvane::LocationHasPassword("postgresql://studio:s3cret-word@db/sessions"));
  EXPECT_TRUE(Orvane::LocationHasPassword("postgresql://studio@db/sessions?password=s3cret-word"));
  EXPECT_FALSE(Orvane::LocationHasPassword("postgresql://studio@db/sessions"));
  EXPECT_FALSE(Orvane::LocationHasPassword("sessions.sqlite"));
}

TEST(CollectorStoreTest, AnUnreachableDatabaseIsRefusedWithoutShowingItsPassword) {
  TestWorld world;
  Collector collector({.dbPath = "postgresql://studio:s3cret-word@127.0.0.1:1/sessions?connect_timeout=2"});
  EXPECT_FALSE(collector.Start());
  EXPECT_TRUE(world.Logs().Contains("cannot connect to PostgreSQL"));
  EXPECT_FALSE(world.Logs().Contains("s3cret-word"));
  EXPECT_FALSE(Collector::ReadSessions("postgresql://studio@127.0.0.1:1/sessions"));
}

}  // namespace
}  // namespace engine::testing
