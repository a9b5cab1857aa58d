// The collector as a page of another origin (the web build of the game) meets it: a browser
// posts JSON there only after a preflight, and shows the page a reply only when it carries
// Access-Control-Allow-Origin. The dashboard stays closed to other origins.

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "tools/collector/collector.h"

namespace engine {

using Orvane::Collector;
using Orvane::kSessionPath;
namespace {

// An origin is scheme, host and port together, so the same host on another port is already a
// different origin. The HTTP client does not add this header itself, as a browser would.
const httplib::Headers kFromPage = {{"Origin", "http://127.0.0.1:8000"}};

// The headers a browser sends with OPTIONS to announce the request it means to make; the announced
// method and headers are what the collector has to judge.
httplib::Headers Preflight(const char* method, const char* headers) {
  return {{"Origin", "http://127.0.0.1:8000"},
          {"Access-Control-Request-Method", method},
          {"Access-Control-Request-Headers", headers}};
}

TEST(CollectorCrossOriginTest, APageMayPostSessionsAndSeesEveryStatus) {
  Collector collector({});
  ASSERT_TRUE(collector.Start());
  httplib::Client client("127.0.0.1", collector.Port());

  // A JSON content type is outside what a browser sends across origins unasked, hence the
  // preflight.
  const auto preflight = client.Options(kSessionPath, Preflight("POST", "content-type"));
  ASSERT_TRUE(preflight);
  EXPECT_EQ(preflight->status, 204);
  EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "*");
  EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Methods"), "POST");
  EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Headers"), "Content-Type");
  EXPECT_FALSE(preflight->get_header_value("Access-Control-Max-Age").empty());

  // `collectorStatus` is what the collector is told to answer and `status` what the page must see.
  // Text that is not JSON gets 400 even while the collector is set to 200.
  const struct {
    int collectorStatus;
    const char* body;
    int status;
  } posts[] = {
      {200, R"({"session":{"key":"k1"}})", 200},
      {200, "not json", 400},
      {500, R"({"session":{"key":"k2"}})", 500},
  };
  for (const auto& post : posts) {
    collector.SetStatus(post.collectorStatus);
    const auto answer = client.Post(kSessionPath, kFromPage, post.body, "application/json");
    ASSERT_TRUE(answer) << post.body;
    EXPECT_EQ(answer->status, post.status) << post.body;
    // Needed on the failures too: without this header a browser hides the reply, and the page
    // could not tell a 400 from a lost connection.
    EXPECT_EQ(answer->get_header_value("Access-Control-Allow-Origin"), "*") << post.body;
  }
  // Only k1 is kept; the malformed body and the upload answered with 500 leave no session.
  EXPECT_EQ(collector.Sessions().size(), 1u);
}

TEST(CollectorCrossOriginTest, TheDashboardAndOtherMethodsGetNoCrossOriginAnswer) {
  Collector collector({});
  ASSERT_TRUE(collector.Start());
  httplib::Client client("127.0.0.1", collector.Port());

  // The pages are still served with 200, since it is the browser that withholds a reply lacking
  // the header.
  for (const char* path : {"/", "/api", "/api/funnel.csv"}) {
    const auto page = client.Get(path, kFromPage);
    ASSERT_TRUE(page) << path;
    EXPECT_EQ(page->status, 200) << path;
    EXPECT_FALSE(page->has_header("Access-Control-Allow-Origin")) << path;
  }
  // Both the path and the method count: the dashboard path is refused even for POST, and the
  // session path for anything but its own method, here DELETE. A refused preflight keeps the
  // browser from sending the real request.
  const struct {
    const char* path;
    httplib::Headers headers;
  } preflights[] = {
      {"/api/funnel", Preflight("GET", "authorization")},
      {"/api/funnel", Preflight("POST", "content-type")},
      {kSessionPath, Preflight("DELETE", "")},
  };
  for (const auto& asked : preflights) {
    const auto answer = client.Options(asked.path, asked.headers);
    ASSERT_TRUE(answer) << asked.path;
    EXPECT_EQ(answer->status, 405) << asked.path;
    EXPECT_FALSE(answer->has_header("Access-Control-Allow-Origin")) << asked.path;
  }
}

}  // namespace
}  // namespace engine
