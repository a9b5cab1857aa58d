#pragma once
// Keeps a window from drawing faster than a chosen rate when the display does not pace the swap
// (no vsync: a virtual display, some drivers). Without it a menu that changes nothing still draws
// as fast as the processor allows, several cores' worth on a desktop and a hot phone.
//
// Deadlines are kept on a fixed grid of periods from the first frame, so sleeping a little too
// long on one frame is made up on the next; after a frame slower than a whole period the grid
// starts again from now instead of rushing frames out to catch up.

#include <chrono>

namespace engine {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // Frames per second; 0 paces nothing.
  explicit FramePacer(int framesPerSecond);

  // How long to wait, at `now`, before the next frame may start; zero when it is already due.
  // Each call is one frame.
  Clock::duration WaitBefore(Clock::time_point now);
  // Waits as WaitBefore says (in the browser the animation frames wait instead, and this does not).
  void Pace();

  bool Paces() const { return period_ > Clock::duration::zero(); }

 private:
  Clock::duration period_{};
  Clock::time_point next_{};
  bool started_ = false;
};

}  // namespace engine
