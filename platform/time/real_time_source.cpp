#include "platform/time/real_time_source.h"

#include <algorithm>

namespace engine {

double WallClock::Now() const { return std::chrono::duration<double>(Steady::now() - start_).count(); }

double WallClock::StartFrame(double step) {
  const double now = Now();
  const double seconds = started_ ? std::min(now - previousFrame_, kMaxFrameSeconds) : step;
  started_ = true;
  previousFrame_ = now;
  return seconds;
}

double FrameTime::StartFrame(double step) {
  step = std::max(step, 0.0);
  now_ += step;
  return step;
}

}  // namespace engine
