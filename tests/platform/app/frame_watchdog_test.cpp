/*
 * Proves that the watchdog logs a warning when a frame overruns its limit, and that the warning
 * names the stage that took the time. Each test builds a TestWorld, sets a 50 ms limit, runs
 * frames and counts the captured log lines. The stalls are real sleeps, because wall-clock time is
 * measured and game time is not.
 */
#include "platform/app/frame_watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/scene/component.h"
#include "tests/support/test_world.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using testing::TestWorld;

// Well past the test's limit, so a loaded machine cannot blur which frame was slow.
constexpr auto kStall = 120ms;

void Stall() { std::this_thread::sleep_for(kStall); }

class Staller : public Component {
 public:
  bool stall = false;

 protected:
  void Update() override {
    if (stall) Stall();
  }
};

TEST(FrameWatchdogTest, AFrameOverTheLimitIsLoggedOnceWithTheStageItSpentItIn) {
  struct Case {
    const char* stage;
    std::function<void(TestWorld&)> stallIn;
  };
  // The last case sleeps inside a component's Update, so time spent in scene code must be charged
  // to a stage too.
  const Case cases[] = {
      {"render", [](TestWorld& world) { world.GetEngine().Driver().Stages().render = Stall; }},
      {"HTTP pump", [](TestWorld& world) { world.GetEngine().Driver().Stages().httpPump = Stall; }},
      {"updates", [](TestWorld& world) { world.GetScene().CreateObject("Slow").AddComponent<Staller>().stall = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    // A fresh world per case keeps one case's stall and log lines out of the next one's counts.
    TestWorld world;
    world.GetEngine().Driver().Watchdog().SetLimit(50ms);
    world.RunFrames(3);
    EXPECT_EQ(world.Logs().Count("[FrameDriver]"), 0) << "frames within the limit";

    c.stallIn(world);
    world.RunFrames(1);
    // Asserted, not expected: the checks below call back(), which needs a non-empty log.
    ASSERT_EQ(world.Logs().Count("[FrameDriver] a frame took "), 1);
    EXPECT_EQ(world.Logs().Count(std::string(" of it in the ") + c.stage + " stage"), 1) << world.Logs().Lines().back().text;
    EXPECT_EQ(world.Logs().Lines().back().level, LogLevel::Warning);
  }
}

TEST(FrameWatchdogTest, TheEnginesClockIsNotWhatItMeasures) {
  TestWorld world;
  world.GetEngine().Driver().Watchdog().SetLimit(50ms);
  // Ten seconds of game time in one frame take no wall-clock time to run.
  world.RunFrames(1, 10.0);
  EXPECT_EQ(world.Logs().Count("[FrameDriver]"), 0);
}

}  // namespace
}  // namespace engine
