#include "platform/app/frame_pacer.h"

#include <chrono>

#include <gtest/gtest.h>

namespace engine {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

TEST(FramePacer, QuickFramesWaitForTheirPlaceOnTheGridAndASlowOneRestartsIt) {
  FramePacer pacer(50);  // 20 ms a frame
  const Clock::time_point start{};
  EXPECT_EQ(pacer.WaitBefore(start), 0ms) << "the first frame starts at once";
  EXPECT_EQ(pacer.WaitBefore(start + 5ms), 15ms);
  // That frame started 3 ms late (at 23 ms): the next one still starts at 40 ms.
  EXPECT_EQ(pacer.WaitBefore(start + 23ms), 17ms);
  // A frame that took 70 ms: no burst of frames to catch up, a fresh grid from now.
  EXPECT_EQ(pacer.WaitBefore(start + 130ms), 0ms);
  EXPECT_EQ(pacer.WaitBefore(start + 131ms), 19ms);
}

TEST(FramePacer, ZeroPacesNothing) {
  FramePacer pacer(0);
  EXPECT_FALSE(pacer.Paces());
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(pacer.WaitBefore(Clock::time_point{}), Clock::duration::zero());
}

}  // namespace
}  // namespace engine
