/*
 * Compares two sources of frame time: WallClock measures the real time between frames, and
 * FrameTime takes the length it is handed. Both return the length they accept from StartFrame and
 * add it to Now.
 */
#include "platform/time/real_time_source.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace engine {
namespace {

TEST(RealTimeSourceTest, TheWallClockMeasuresFramesAndCapsAStall) {
  WallClock wall;
  EXPECT_EQ(wall.StartFrame(1.0 / 60), 1.0 / 60) << "nothing to measure the first frame from";
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const double measured = wall.StartFrame(1.0 / 60);
  EXPECT_GE(measured, 0.02);
  EXPECT_LT(measured, WallClock::kMaxFrameSeconds);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(wall.StartFrame(1.0 / 60), WallClock::kMaxFrameSeconds);
  EXPECT_DOUBLE_EQ(wall.Now(), 1.0 / 60 + measured + WallClock::kMaxFrameSeconds)
      << "the clock is the sum of the frames it measured, so a replay of those lengths reads the same";
}

TEST(RealTimeSourceTest, FrameTimeMovesOnlyWithTheFrames) {
  FrameTime frames;
  EXPECT_EQ(frames.StartFrame(0.25), 0.25);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(frames.Now(), 0.25);
  // A negative length counts as zero, so the total is 0.25 + 0 + 0.5 = 0.75. These values are
  // exact in binary, so plain equality works.
  EXPECT_EQ(frames.StartFrame(-1.0), 0.0);
  EXPECT_EQ(frames.StartFrame(0.5), 0.5);
  EXPECT_EQ(frames.Now(), 0.75);
}

}  // namespace
}  // namespace engine
