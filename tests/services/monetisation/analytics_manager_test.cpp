// The session record: what one session's document holds, as the server receives it, and how
// the level bracket, the counters and going to the background shape it.

#include "services/monetisation/analytics_manager.h"

#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "tests/services/monetisation/measurement_fixture.h"

namespace Orvane::Velmora::testing {
namespace {

using Json = nlohmann::ordered_json;
using AnalyticsTest = MeasurementTest;

// Everything of the uploaded document that does not depend on the machine or on chance.
constexpr const char* kGoldenDocument = R"({"device_key":"~","device_platform":2,"device_advertising_id":"",)"
    R"("device_model":"~","device_os_version":"~","device_memory_size":"~","device_processor_count":"~",)"
    R"("device_processor_frequency":"~","device_processor_type":"~","game_key":"orvane-runner-local",)"
    R"("game_version":"~","game_ab_testing":"~","sdk_version":"2.11.1","session":{"key":"~","is_first":true,)"
    R"("is_consent_flow_shown":false,"consent_flow_status":0,"nb_start":1,"nb_win":1,"nb_lose":0,"playtime":3750,)"
    R"("time_load":2,"time_no_ads":2,"time_ads":0,"fps":4,"fps_no_ads":4,"fps_ads":0,"app_tracking_status":"",)"
    R"("push_notif_status":"","attribution":"~","bundleID":"com.orvane.runner","mmp":"LOCAL ATTRIBUTION",)"
    R"("mediation":"LOCAL AD NETWORK","installerName":"","subplatform":"Google",)"
    R"("events":{"interstitial_show":2,"custom_event_7":4,"banner_click":1},)"
    R"("games":[{"level":3,"data":"{\"score\":12}","status":"WIN","playtime":1000},)"
    R"({"level":4,"data":"{}","status":"START","playtime":500}],)"
    R"("ads_interstitial":[{"revenue":0.0005,"country_code":"US","currency":null,"network_name":"Local Network",)"
    R"("ad_unit_id":"local-android-interstitial","network_placement":null,"placement":"home","creative_id":null}],)"
    R"("ads_rewarded":[],"ads_banner":[]}})";

// Replaces the machine's facts and the random parts with "~", after checking their form.
Json Masked(Json document) {
  // `contains` has to be asked before the assignment: operator[] would create a missing member and
  // hide its absence. Overwriting an existing member keeps its position, so the order is still
  // compared.
  for (const char* member : {"device_key", "device_model", "device_os_version", "device_memory_size",
                             "device_processor_count", "device_processor_frequency", "device_processor_type",
                             "game_version", "game_ab_testing"}) {
    EXPECT_TRUE(document.contains(member)) << member;
    document[member] = "~";
  }
  Json& session = document["session"];
  // The form of a version 4 UUID in lower case: the third group begins with 4, the fourth with 8,
  // 9, a or b.
  const std::regex v4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  EXPECT_TRUE(std::regex_match(session["key"].get<std::string>(), v4)) << session["key"];
  session["key"] = "~";
  // Masked without a check of its own. Were the member missing, this would append it after
  // ads_banner, and the comparison with the golden text would still fail.
  session["attribution"] = "~";
  return document;
}

TEST_F(AnalyticsTest, TheServerReceivesTheSessionDocumentMemberForMember) {
  StartServices(/*server=*/true);
  // Before the mediation is ready: a banner of its own would add to the ad lists.
  root().ovConfig()->UseBanners = false;
  // Ten frames of loading in all (2.5 s), then play.
  world.RunFrames(9, kFrame);
  // The start frame and these nine make 2.5 s of loading, which the document reports as time_load
  // 2 because halves round to the even second.
  root().OnGameStarted(3);
  // Four frames of 250 ms give level 3 its playtime of 1000. With the two frames of level 4 they
  // make 1.5 s after the load, reported as time_no_ads 2.
  world.RunFrames(4, kFrame);
  root().OnGameFinished(true, nlohmann::ordered_json{{"score", 12}});
  analytics().InterstitialShow();
  analytics().InterstitialShow();
  // Amounts for the same ID add up: 2 and 2 become custom_event_7 with 4.
  analytics().AddCustomEvent(7, 2);
  analytics().AddCustomEvent(7, 2);
  analytics().BannerClick();
  // The revenue is a float, and the golden text wants it as 0.0005, without the extra digits that
  // widening to double would show. The empty optionals must appear as null and not be left out.
  analytics().AddInterstitialAdData({.revenue = 0.0005f, .country_code = "US", .currency = std::nullopt,
                                     .network_name = "Local Network", .ad_unit_id = "local-android-interstitial",
                                     .network_placement = std::nullopt, .placement = "home", .creative_id = std::nullopt});
  // Never finished, so it stays in the games list as START with 500 ms. nb_start is 1 although two
  // levels were started, because finishing level 3 moved it from nb_start to nb_win.
  root().OnGameStarted(4);
  world.RunFrames(2, kFrame);
  analytics().SessionEnd();

  ASSERT_TRUE(RunUntil([&] { return collector_->Sessions().size() == 1; }));
  const std::string body = collector_->Sessions()[0].body;
  // Checked on the raw body, since parsing and dumping it again would remove any line breaks.
  EXPECT_EQ(body.find('\n'), std::string::npos) << "compact, one line";
  // ordered_json keeps members in the order they were received, so comparing the dumps checks the
  // order as well as the values.
  EXPECT_EQ(Masked(Json::parse(body)).dump(), kGoldenDocument);
  // The server has the document before its reply has been handled, so a few more frames are needed
  // until the outbox lets go of it.
  EXPECT_TRUE(RunUntil([&] { return outbox().Waiting() == 0; })) << "acknowledged documents leave the outbox";
}

TEST_F(AnalyticsTest, GoingToTheBackgroundMidLevelEndsTheSessionWithTheLevelAsItStands) {
  StartServices();
  root().OnGameStarted(5);
  world.RunFrames(4, kFrame);
  // Taken as a copy before the pause, because the pause replaces the session and its key.
  const std::string firstKey = analytics().GetSession().key;
  world.GetScene().SendApplicationPause(true);
  world.RunFrames(3, kFrame);
  world.GetScene().SendApplicationPause(false);

  // Started without a server, so the ended session stays in the outbox and can be read here. One
  // document means that the return itself added none.
  auto waiting = Waiting();
  ASSERT_EQ(waiting.size(), 1u);
  const Json& ended = waiting[0]["session"];
  EXPECT_EQ(ended["key"], firstKey);
  EXPECT_EQ(ended["nb_start"], 1);
  // The playtime is the four frames before the pause, 4 x 250 ms. The three frames run in the
  // background add nothing.
  EXPECT_EQ(ended["games"].dump(), R"([{"level":5,"data":"{}","status":"START","playtime":1000}])");

  // The level ends after the return: it belonged to the session that has gone.
  root().OnGameFinished(true);
  // Fetched after the return, since it is the new session that is examined. The late win must
  // leave no trace in it, neither in the counters nor in the games.
  const SessionData& resumed = analytics().GetSession();
  EXPECT_NE(resumed.key, firstKey);
  EXPECT_EQ(resumed.nb_win, 0);
  EXPECT_EQ(resumed.nb_start, 0);
  EXPECT_TRUE(resumed.games.empty());
}

TEST_F(AnalyticsTest, ALevelStartedWithoutEndingThePreviousOneClosesItsPlaytimeAndKeepsItStarted) {
  StartServices();
  // Calls the analytics manager directly, without passing through the services root.
  analytics().OnGameStarted(1);
  world.RunFrames(2, kFrame);
  analytics().OnGameStarted(2);
  const SessionData& session = analytics().GetSession();
  EXPECT_EQ(session.nb_start, 2);
  ASSERT_EQ(session.games.size(), 2u);
  EXPECT_EQ(session.games[0]->status, "START");
  // Two frames of 250 ms, fixed when level 2 began.
  EXPECT_EQ(session.games[0]->playtime, 500);
  // An end without a level in progress is ignored.
  analytics().OnGameFinished(false, "{}");
  // The first call ends level 2: nb_lose becomes 1 and nb_start falls from 2 to 1. This one finds
  // no level in progress and changes neither.
  analytics().OnGameFinished(false, "{}");
  EXPECT_EQ(session.nb_lose, 1);
  EXPECT_EQ(session.nb_start, 1);
}

TEST_F(AnalyticsTest, CustomEventsOutsideZeroToSixtyThreeAreRefusedWithTheirErrorText) {
  StartServices();
  // The text carries no number, and the double space after "ID" belongs to it. Both refused IDs
  // therefore log the same line, which is why the count is 2.
  const char* error =
      "[Analytics Manager] The custom event ID  you are trying to send is out of bounds. Please have it between 0 and "
      "63 included";
  // The nearest values outside each end of the range; the next loop takes the nearest ones inside.
  for (const int key : {-1, 64}) analytics().AddCustomEvent(key, 1);
  EXPECT_EQ(world.Logs().Count(error), 2);
  for (const int key : {0, 63}) analytics().AddCustomEvent(key, 1);
  analytics().AddCustomEvent(7, 2);
  analytics().AddCustomEvent(7, 2);
  EXPECT_EQ(Json(analytics().GetSession().events).dump(), R"({"custom_event_0":1,"custom_event_63":1,"custom_event_7":4})");
}

TEST_F(AnalyticsTest, FramesAfterTheLoadCountTowardsFpsAndPausedFramesDoNot) {
  StartServices();
  // The start frame lasts 0.25 s and these nine 0.9 s: 1.15 s of loading, reported as time_load 1.
  world.RunFrames(9, 0.1);  // with the start frame, the ten frames of the load
  // 600 frames in 10.2 s are 58.8 per second, which rounds to 59; the 10.2 s give time_no_ads 10.
  world.RunFrames(600, 10.2 / 600);
  world.GetScene().SendApplicationPause(true);
  // Were these counted, 700 frames over 110.2 s would bring the rate down to about 6.
  world.RunFrames(100, 1.0);  // a desktop window keeps running frames while unfocused
  world.GetScene().SendApplicationPause(false);
  // Counting this frame would make it 601 frames over 40.2 s, about 15 per second.
  world.RunFrames(1, 30.0);  // the frame back, which may span the absence
  EXPECT_EQ(analytics().GetFpsNoAds(), 59.0f);
  EXPECT_EQ(analytics().GetFps(), 59.0f);
  EXPECT_EQ(analytics().GetFpsAds(), 0.0f);

  analytics().SessionEnd();
  // The pause has already ended a session, so back() picks the document queued last. Its load and
  // play times still cover what ran before the pause.
  const Json session = Waiting().back()["session"];
  EXPECT_EQ(session["fps_no_ads"], 59);
  EXPECT_EQ(session["time_no_ads"], 10);
  EXPECT_EQ(session["time_load"], 1);
}

TEST_F(AnalyticsTest, SecondsAreRoundedHalfToEven) {
  struct Case {
    int frames;  // of 0.25 s after the load
    int seconds;
  };
  // At 0.25 s a frame these are 0.5, 1.5, 2.5, 3.5 and 2.75 s. Ordinary rounding would turn the
  // first into 1 and the third into 3; the last is no half and simply rounds to the nearest.
  for (const Case c : {Case{2, 0}, Case{6, 2}, Case{10, 2}, Case{14, 4}, Case{11, 3}}) {
    SCOPED_TRACE(c.frames);
    // A fresh world for each case, so that no time carries over. The fixture's own world never
    // gets its services started in this test, so instance() refers to the root made here.
    engine::testing::TestWorld own;
    Velmora::StartServices(own.GetScene());
    // Includes all ten loading frames, because the fixture's StartServices, which runs the first
    // one itself, is not used here.
    own.RunFrames(10 + c.frames, kFrame);
    AnalyticsManager& manager = Live(OVManager::instance()->analyticsManager().Get());
    manager.SessionEnd();
    const auto& store = Live(manager.Outbox()).Store();
    const Json session = Json::parse(store.Text(store.Entries().back().id).value())["session"];
    EXPECT_EQ(session["time_no_ads"], c.seconds);
  }
}

}  // namespace
}  // namespace Orvane::Velmora::testing
