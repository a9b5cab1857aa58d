#include "platform/sdk/local_event_sinks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/scene/log.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

// The readings a replay would feed: every line is stamped with them, not the machine's time.
class FixedUtc final : public UtcClock {
 public:
  // Milliseconds since the Unix epoch: 1714557600 seconds is 2024-05-01 10:00:00 UTC, and the
  // remaining 123 become the fraction in the expected time string.
  TimePoint Now() const override { return TimePoint(std::chrono::milliseconds(1714557600123)); }
};

const FixedUtc fixedUtc;
const SystemUtcClock systemUtc;

std::vector<nlohmann::ordered_json> ReadLines(const std::filesystem::path& file) {
  std::vector<nlohmann::ordered_json> lines;
  std::ifstream in(file);
  // A line that is not valid JSON makes parse throw and so fails the test. The ordered type keeps
  // keys as they stand in the file, which the parameter order check depends on.
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
  return lines;
}

TEST(EventSinksTest, AnalyticsWritesOneJsonLinePerEventThatParsesBack) {
  testing::TempDir data;
  DeferredCalls calls;
  const std::filesystem::path file = data / "sdk_app_analytics.jsonl";
  {
    // The inner scope destroys this sink before the file is read, and before a second sink opens
    // the same path.
    LocalAppAnalytics analytics(file, calls, fixedUtc);
    analytics.LogEvent("ad_impression", {{"ad_platform", std::string("Local")},
                                         {"ad_source", std::string("Local Network")},
                                         {"value", 0.00011},
                                         {"currency", std::string("USD")}});
    analytics.LogEvent("ov_level_finished");
    EXPECT_EQ(analytics.Journal().CountEvents("ad_impression"), 1);
  }
  const std::vector<nlohmann::ordered_json> lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], "ad_impression");
  EXPECT_EQ(lines[0]["kind"], "event");
  const nlohmann::ordered_json& parameters = lines[0]["parameters"];
  std::vector<std::string> order;
  for (const auto& [name, value] : parameters.items()) order.push_back(name);
  EXPECT_EQ(order, (std::vector<std::string>{"ad_platform", "ad_source", "value", "currency"})) << "order kept";
  EXPECT_DOUBLE_EQ(parameters["value"].get<double>(), 0.00011);
  EXPECT_TRUE(parameters["ad_source"].is_string());
  EXPECT_EQ(lines[0]["time"], "2024-05-01T10:00:00.123Z");
  // An event logged without parameters still carries the key, with nothing in it.
  EXPECT_TRUE(lines[1]["parameters"].empty());

  // A second run appends to the same journal.
  LocalAppAnalytics again(file, calls, systemUtc);
  again.LogEvent("ov_level_finished");
  EXPECT_EQ(ReadLines(file).size(), 3u);
}

TEST(EventSinksTest, AsynchronousAnswersComeFromALaterUpdate) {
  DeferredCalls calls;
  LocalAppAnalytics analytics({}, calls, systemUtc);
  // The map is the attribution data the sink will hand back as the deferred deep link.
  LocalAttribution attribution({}, calls, systemUtc, {{"campaign_name", "spring"}});
  int dependencyChecks = 0;
  Attribution::DeepLinkData deepLink;
  analytics.CheckAndFixDependencies([&](DependencyStatus) { ++dependencyChecks; });
  attribution.Start("KEY");
  attribution.RequestDeferredDeepLink([&](const Attribution::DeepLinkData& data) { deepLink = data; });
  EXPECT_EQ(dependencyChecks, 0);
  EXPECT_TRUE(deepLink.empty());
  // No time has to pass: an update of zero seconds is enough to deliver both waiting answers.
  calls.Update(0);
  EXPECT_EQ(dependencyChecks, 1);
  EXPECT_EQ(deepLink.at("campaign_name"), "spring");
}

TEST(EventSinksTest, AttributionIgnoresCallsBeforeStartAndJournalsEventsAfter) {
  LogCapture logs;
  log::AddSink(logs);
  DeferredCalls calls;
  LocalAttribution attribution({}, calls, systemUtc);
  attribution.SendEvent("20_game_launch");
  // The early event is dropped rather than held back, so the count after Start is 1 and not 2.
  EXPECT_EQ(attribution.Journal().CountEvents("20_game_launch"), 0);
  EXPECT_TRUE(logs.Contains("SendEvent before Start"));

  attribution.Start("KEY");
  attribution.SetCustomerUserId("device-1");
  attribution.SendEvent("20_game_launch");
  attribution.OptOut();
  // The capture is a local object, so it leaves the log before the test returns.
  log::RemoveSink(logs);
  EXPECT_EQ(attribution.Journal().CountEvents("20_game_launch"), 1);
  EXPECT_EQ(attribution.CustomerUserId(), "device-1");
  // Opting out is journaled too, as the newest entry.
  EXPECT_EQ(attribution.Journal().Entries().back().parameters["granted"], false);
}

TEST(EventSinksTest, SocialNetworkInitialisesLaterAndReportsCoveringTheGame) {
  DeferredCalls calls;
  LocalSocialNetwork social({}, calls, systemUtc);
  bool initialised = false;
  std::vector<bool> shown;
  // The flag is read inside the callback, which proves that the network already counts as
  // initialised when it calls back.
  social.Initialize([&] { initialised = social.IsInitialized(); }, [&](bool isShown) { shown.push_back(isShown); });
  EXPECT_FALSE(social.IsInitialized());
  calls.Update(0);
  EXPECT_TRUE(initialised);
  social.ActivateApp();
  social.CoverGame(false);
  social.CoverGame(true);
  calls.Update(0);
  // The callback is told whether the game is shown, and the two changes arrive in the order they
  // were made though one update delivers both.
  EXPECT_EQ(shown, (std::vector<bool>{false, true}));
  EXPECT_EQ(social.Journal().CountEvents("activate_app"), 1);
}

}  // namespace
}  // namespace engine
