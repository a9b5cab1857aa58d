// The collector on each of its storages: the same uploads give the same rows and the same
// figures, a repeated upload is stored once, and two collectors sharing one
// store (a shared SQLite file, or one PostgreSQL database) store a session once even when both
// receive it at the same moment.

#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>

#include <atomic>
#include <cctype>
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
  ASSERT_EQ(ads.size(), 2u);
  EXPECT_EQ(ads[0].at("interstitials"), 2);
  EXPECT_EQ(ads[0].at("interstitial_revenue"), 1.5);
  EXPECT_EQ(ads[1].at("interstitial_revenue"), 0.25);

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
