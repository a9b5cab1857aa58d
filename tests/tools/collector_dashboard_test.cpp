#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tools/collector/collector.h"

namespace engine {
namespace {

using Json = nlohmann::json;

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
  for (const auto& body : {Session("k1", "A", 1, "WIN"), Session("k2", "B", 1, "LOSE"), Session("k1", "A", 1, "WIN")}) {
    const auto posted = client.Post(kSessionPath, body, "application/json");
    ASSERT_TRUE(posted);
    ASSERT_EQ(posted->status, 200);
  }

  const auto funnel = client.Get("/api/funnel");
  ASSERT_TRUE(funnel);
  ASSERT_EQ(funnel->status, 200);
  const Json rows = Json::parse(funnel->body).at("rows");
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
  EXPECT_EQ(csv->body.substr(0, csv->body.find("\r\n")), "day,group,sessions,players");
  const auto missing = client.Get("/api/nothing");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
}

}  // namespace
}  // namespace engine
