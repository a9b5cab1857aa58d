/*
 * Sleeps the calling thread until the next deadline, or returns at once when due.
 */
#include <thread>

#include "platform/app/frame_pacer.h"

namespace engine {

void FramePacer::Pace() {
  const Clock::duration wait = WaitBefore(Clock::now());
  if (wait > Clock::duration::zero()) std::this_thread::sleep_for(wait);
}

}  // namespace engine
