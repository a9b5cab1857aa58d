#include "tools/collector/collector.h"

#include <gtest/gtest.h>

#include "tests/platform/http/loopback_fixture.h"
#include "tests/support/temp_dir.h"

namespace engine::testing {

using Orvane::Collector;
using Orvane::CollectorOptions;
using Orvane::kSessionPath;
namespace {

using CollectorTest = LoopbackTest;

TEST_F(CollectorTest, BodiesThatAreNotJsonGetA400AndAreNotStored) {
  for (const char* body : {"", "not json", R"({"open":)", "{} trailing"}) {
    SCOPED_TRACE(body);
    const auto request = client_.Post(Url("/upload"), body);
    ASSERT_TRUE(PumpUntilDone(request));
    EXPECT_EQ(request->ResponseCode(), 400);
  }
  EXPECT_TRUE(collector_.Received().empty());

  const auto valid = client_.Post(Url("/upload"), "[1,2]");
  ASSERT_TRUE(PumpUntilDone(valid));
  EXPECT_EQ(valid->ResponseCode(), 200);
  EXPECT_EQ(collector_.Received().size(), 1u);
}

TEST_F(CollectorTest, SessionDocumentsAreStoredOncePerKeyAndOnlyWhenAnswered2xx) {
  const auto post = [&](const std::string& body) {
    const auto request = client_.Post(Url(kSessionPath), body);
    EXPECT_TRUE(PumpUntilDone(request));
    return request->ResponseCode();
  };
  const std::string first = R"({"device_key":"d","session":{"key":"k1","games":[]}})";
  EXPECT_EQ(post(first), 200);
  EXPECT_EQ(post(R"({"session":{"key":"k1","games":[1]}})"), 200) << "a retry after a lost answer";
  for (const char* refused : {R"({"session":null})", R"({"session":{"key":""}})", R"({"session":{"key":7}})", "[1]", "no"}) {
    EXPECT_EQ(post(refused), 400) << refused;
  }
  collector_.SetStatus(500);
  EXPECT_EQ(post(R"({"session":{"key":"k2"}})"), 500);
  collector_.SetStatus(201);
  EXPECT_EQ(post(R"({"session":{"key":"k3"}})"), 201);

  const auto sessions = collector_.Sessions();
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[0].sessionKey, "k1");
  EXPECT_EQ(sessions[0].body, first);
  EXPECT_EQ(sessions[1].sessionKey, "k3");
  EXPECT_TRUE(collector_.Received().empty()) << "sessions have their own table";
}

TEST(CollectorStoreTest, RowsStayInTheFileForTheNextCollector) {
  TempDir dir;
  const std::string dbPath = (dir / "collector.sqlite").string();
  const std::string body = R"({"text":"quote ' and \" and ✓","nul":"\u0000"})";
  {
    TestWorld world;
    Collector first({.dbPath = dbPath});
    ASSERT_TRUE(first.Start());
    HttpClient client;
    const auto request = client.Post("http://127.0.0.1:" + std::to_string(first.Port()) + "/a/b", body);
    ASSERT_TRUE(PumpUntilDone(client, request));
    ASSERT_EQ(request->Result(), HttpResult::Success);
  }
  Collector second({.dbPath = dbPath});
  ASSERT_TRUE(second.Start());
  const auto rows = second.Received();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].path, "/a/b");
  EXPECT_EQ(rows[0].body, body);
  EXPECT_EQ(rows[0].receivedAt.size(), std::string("2024-05-01T12:00:00.123Z").size());
  EXPECT_EQ(Collector::ReadSessions(dbPath).value().size(), 0u);
  EXPECT_FALSE(Collector::ReadSessions((dir / "missing.sqlite").string()).has_value());
}

}  // namespace
}  // namespace engine::testing
