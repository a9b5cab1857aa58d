/*
 * Measures or accepts each frame's length and adds it to the time that Now reports.
 */
#include "platform/time/real_time_source.h"

#include <algorithm>

namespace engine {

double WallClock::StartFrame(double step) {
  const Steady::time_point now = Steady::now();
  // After a 2 s stall the frame lasts 0.25 s; previousFrame_ still moves to now, so the rest is
  // not made up later.
  const double seconds =
      started_ ? std::min(std::chrono::duration<double>(now - previousFrame_).count(), kMaxFrameSeconds) : step;
  started_ = true;
  previousFrame_ = now;
  elapsed_ += seconds;
  return seconds;
}

double FrameTime::StartFrame(double step) {
  step = std::max(step, 0.0);
  now_ += step;
  return step;
}

}  // namespace engine
