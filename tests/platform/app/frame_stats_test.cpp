#include "platform/app/frame_stats.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(FrameStatsTest, LineGivesNearestRankPercentilesTheWorstFrameAndThoseOverTheBudgetOrSpiking) {
  FrameStats stats;
  // 1 ms to 100 ms in any order: the median is the 50th, the 99th percentile the 99th.
  for (int i = 100; i >= 1; --i) stats.Add(i / 1000.0);
  EXPECT_EQ(stats.Line(), "stats frames 100 p50_ms 50.000 p99_ms 99.000 max_ms 100.000 over_16ms 84 over_500us 100");

  FrameStats few;
  few.Add(0.0004);
  few.Add(0.0167);  // just over a 60 Hz frame
  few.Add(0.0002);
  few.Add(0.00051);  // a spike, though well within a 60 Hz frame
  EXPECT_EQ(few.Line(), "stats frames 4 p50_ms 0.400 p99_ms 16.700 max_ms 16.700 over_16ms 1 over_500us 2");

  EXPECT_EQ(FrameStats().Line(), "stats frames 0 p50_ms 0.000 p99_ms 0.000 max_ms 0.000 over_16ms 0 over_500us 0");
}

TEST(FrameStatsTest, DrawnFramesAddTheirMeanDrawsAndTriangles) {
  FrameStats stats;
  stats.Add(0.001);
  stats.AddDraws(10, 1000);
  stats.Add(0.001);
  stats.AddDraws(21, 2001);
  EXPECT_EQ(stats.Line(), "stats frames 2 p50_ms 1.000 p99_ms 1.000 max_ms 1.000 over_16ms 0 over_500us 2 draws 16 triangles 1501");
}

}  // namespace
}  // namespace engine
