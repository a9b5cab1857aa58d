/*
 * Checks over real loopback connections which bodies the collector stores, and that its rows
 * outlast the collector that took them in.
 */
#include "tools/collector/collector.h"

#include <gtest/gtest.h>

#include "tests/platform/http/loopback_fixture.h"
#include "tests/support/temp_dir.h"

namespace engine::testing {
namespace {

using CollectorTest = LoopbackTest;

TEST_F(CollectorTest, BodiesThatAreNotJsonGetA400AndAreNotStored) {
  // The last body starts with valid JSON, so the parser must look at the whole of it.
  for (const char* body : {"", "not json", R"({"open":)", "{} trailing"}) {
    SCOPED_TRACE(body);
    const auto request = client_.Post(Url("/upload"), body);
    ASSERT_TRUE(PumpUntilDone(request));
    EXPECT_EQ(request->ResponseCode(), 400);
  }
  EXPECT_TRUE(collector_.Received().empty());

  // Shows that this path does store rows, so the empty list above is due to the bodies.
  const auto valid = client_.Post(Url("/upload"), "[1,2]");
  ASSERT_TRUE(PumpUntilDone(valid));
  EXPECT_EQ(valid->ResponseCode(), 200);
  EXPECT_EQ(collector_.Received().size(), 1u);
}

TEST(CollectorStoreTest, RowsStayInTheFileForTheNextCollector) {
  TempDir dir;
  const std::string dbPath = (dir / "collector.sqlite").string();
  const std::string body = R"({"text":"quote ' and \" and ✓","nul":"\u0000"})";
  {
    // The inner scope destroys the first collector before the second opens the same file.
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
  // The time itself varies, so its length is compared: 24 characters.
  EXPECT_EQ(rows[0].receivedAt.size(), std::string("2024-05-01T12:00:00.123Z").size());
}

}  // namespace
}  // namespace engine::testing
