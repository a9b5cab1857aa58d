#include "platform/time/clock.h"

#include <algorithm>

#include "platform/scene/scene.h"

namespace engine {

void Clock::BeginFrame(double realSeconds) {
  realSeconds = std::max(realSeconds, 0.0);
  ++frameCount_;
  unscaledDelta_ = static_cast<float>(realSeconds);
  unscaledTime_ += realSeconds;
  // Capped after scaling: the cap bounds the physics a hitch runs, and that is scaled time.
  delta_ = static_cast<float>(std::min(realSeconds * timeScale_, static_cast<double>(kMaxDelta)));
  time_ += delta_;
  fixedAccumulator_ += delta_;
}

bool Clock::TakeFixedStep() {
  // A little slack so that float rounding of frame lengths does not drop a step now and then.
  constexpr double kSlack = 1e-6;
  if (fixedAccumulator_ + kSlack < kFixedStep) {
    inFixedStep_ = false;
    return false;
  }
  fixedAccumulator_ = std::max(0.0, fixedAccumulator_ - kFixedStep);
  inFixedStep_ = true;
  return true;
}

Clock& ClockOf(const Scene& scene) { return scene.Services().Get<Clock>(); }

}  // namespace engine
