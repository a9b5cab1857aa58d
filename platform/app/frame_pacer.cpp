/*
 * Hands out frame deadlines one period apart and tells the caller how long to wait.
 */
#include "platform/app/frame_pacer.h"

namespace engine {

FramePacer::FramePacer(int framesPerSecond) {
  if (framesPerSecond > 0) {
    period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond));
  }
}

FramePacer::Clock::duration FramePacer::WaitBefore(Clock::time_point now) {
  if (!Paces()) return Clock::duration::zero();
  // At 50 frames per second the period is 20 ms: 5 ms late keeps the grid, 25 ms restarts it.
  if (!started_ || now - next_ > period_) {
    started_ = true;
    next_ = now + period_;
    return Clock::duration::zero();
  }
  const Clock::time_point due = next_;
  next_ += period_;
  return due > now ? due - now : Clock::duration::zero();
}

}  // namespace engine
