/*
 * Runs real collectors on the loopback address and checks what they answer to uploads and what
 * they keep. The fixture tests post through client_, pump until the request is done, and then
 * compare collector_'s tables. The quota and persistence tests build collectors themselves on a
 * database file in a temporary directory. There an inner block ends the first collector's life
 * before a second one opens the same file.
 */
#include "tools/collector/collector.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include "tests/platform/http/loopback_fixture.h"
#include "tests/support/temp_dir.h"

namespace engine::testing {

using Orvane::Collector;
using Orvane::CollectorOptions;
using Orvane::kSessionPath;
namespace {

using CollectorTest = LoopbackTest;

TEST_F(CollectorTest, BodiesThatAreNotJsonGetA400AndAreNotStored) {
  // The last body begins with a complete document, so parsing has to reach the end of the body to
  // refuse it.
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
  // Uses EXPECT_TRUE because gtest's ASSERT macros return without a value, which a lambda that
  // returns the status cannot do.
  const auto post = [&](const std::string& body) {
    const auto request = client_.Post(Url(kSessionPath), body);
    EXPECT_TRUE(PumpUntilDone(request));
    return request->ResponseCode();
  };
  const std::string first = R"({"device_key":"d","session":{"key":"k1","games":[]}})";
  EXPECT_EQ(post(first), 200);
  // This body differs from the first one under the same key, so the later check of
  // sessions[0].body shows that the first copy is kept.
  EXPECT_EQ(post(R"({"session":{"key":"k1","games":[1]}})"), 200) << "a retry after a lost answer";
  for (const char* refused : {R"({"session":null})", R"({"session":{"key":""}})", R"({"session":{"key":7}})", "[1]", "no"}) {
    EXPECT_EQ(post(refused), 400) << refused;
  }
  // k2 is answered 500 and must stay out of the table, while the 201 for k3 counts as accepted.
  // That leaves two sessions, k1 and k3.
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

// The quotas count what the store held at start as well as what arrives, and refuse with a
// status the game keeps its session for and sends again: 429 until the next UTC day, 503 when
// the store is full.
TEST(CollectorQuotaTest, StoredBytesAreBoundedPerDayAndInTotal) {
  TempDir dir;
  const std::string dbPath = (dir / "collector.sqlite").string();
  TestWorld world;
  const auto body = [](int n) { return R"({"session":{"key":"key-)" + std::to_string(n) + R"("}})"; };
  // The keys used here have single digits, so the bodies share one length, 27 bytes: a quota of 54
  // a day admits two of them, and 81 in total admits three.
  const auto bytes = static_cast<std::int64_t>(body(1).size());
  const auto post = [&](const Collector& collector, int n) {
    httplib::Client client("127.0.0.1", collector.Port());
    const auto answer = client.Post(kSessionPath, body(n), "application/json");
    return answer ? std::pair{answer->status, answer->get_header_value("Retry-After")} : std::pair{0, std::string()};
  };
  {
    Collector daily({.dbPath = dbPath, .dayQuotaBytes = 2 * bytes});
    ASSERT_TRUE(daily.Start());
    EXPECT_EQ(post(daily, 1).first, 200);
    EXPECT_EQ(post(daily, 1).first, 200) << "a repeat stores nothing and counts nothing";
    EXPECT_EQ(post(daily, 2).first, 200);
    const auto [status, retryAfter] = post(daily, 3);
    EXPECT_EQ(status, 429);
    EXPECT_GT(std::stoi(retryAfter), 0);
    EXPECT_LE(std::stoi(retryAfter), 86400);
  }
  Collector full({.dbPath = dbPath, .totalQuotaBytes = 3 * bytes});
  ASSERT_TRUE(full.Start());
  EXPECT_EQ(post(full, 3).first, 200);
  EXPECT_EQ(post(full, 4).first, 503) << "the two stored before count";
  EXPECT_EQ(full.Sessions().size(), 3u);
}

TEST(CollectorStoreTest, RowsStayInTheFileForTheNextCollector) {
  TempDir dir;
  const std::string dbPath = (dir / "collector.sqlite").string();
  const std::string body = R"({"text":"quote ' and \" and ✓","nul":"\u0000"})";
  {
    TestWorld world;
    Collector first({.dbPath = dbPath, .otherPaths = Orvane::OtherPaths::StoredForTests});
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
  // An existing store without sessions gives an empty list, whereas a missing file gives no value.
  EXPECT_EQ(Collector::ReadSessions(dbPath).value().size(), 0u);
  EXPECT_FALSE(Collector::ReadSessions((dir / "missing.sqlite").string()).has_value());
}

}  // namespace
}  // namespace engine::testing
