/*
 * Runs the bundled local SDKs inside a test world to show that ads keep loading and playing while
 * game time stands still. The frame's httpPump stage calls sdks.Update with the unscaled frame
 * time.
 */
#include "platform/sdk/local_sdks.h"

#include <gtest/gtest.h>

#include "tests/support/test_world.h"

namespace engine {
namespace {

// Wired into a real frame the way the host does: the SDKs run on real frame time.
TEST(LocalSdksTest, AdsLoadAndPlayInRealTimeWhileTheGameIsPaused) {
  testing::TestWorld world;
  LocalSdkSettings settings;
  settings.dataDir = world.DataDir().Path();
  settings.ads.loadLatencySeconds = 0.5;
  settings.ads.rewardedSeconds = 1.0;
  LocalSdks sdks(settings, world.GetEngine().Utc());
  world.GetEngine().Driver().Stages().httpPump = [&] { sdks.Update(world.GetClock().UnscaledDeltaTime()); };

  bool rewarded = false;
  bool hidden = false;
  sdks.adNetwork.rewardedEvents.rewardReceived.Add([&](const std::string&, const AdInfo&) { rewarded = true; });
  sdks.adNetwork.rewardedEvents.hidden.Add([&](const std::string&, const AdInfo&) { hidden = true; });

  // Scaled time no longer advances, so a pump fed with it would leave the load waiting for ever.
  // The runs of 0.6 and 1.2 seconds outlast the 0.5 second latency and the 1 second ad.
  world.GetClock().SetTimeScale(0);
  sdks.adNetwork.LoadRewarded("unit");
  world.RunSeconds(0.6);
  ASSERT_TRUE(sdks.adNetwork.IsRewardedReady("unit"));
  sdks.adNetwork.ShowRewarded("unit");
  world.RunSeconds(1.2);
  EXPECT_TRUE(rewarded);
  EXPECT_TRUE(hidden);

  sdks.appAnalytics.LogEvent("ov_level_finished");
  EXPECT_TRUE(std::filesystem::exists(world.DataDir() / "sdk_app_analytics.jsonl"));
}

}  // namespace
}  // namespace engine
