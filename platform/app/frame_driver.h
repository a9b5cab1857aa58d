#pragma once
// One frame, in order:
//   0. the frame's real duration told to whoever records the run
//   1. platform events (saved-data reports, input, focus, quit requests)
//   2. pending Starts
//   3. while the scaled-time accumulator holds a fixed step: FixedUpdates, the physics step
//      and its trigger and collision events
//   4. the HTTP pump, then Updates
//   5. routines waiting for a frame or for seconds; tweens; animators and their events
//   6. LateUpdates, then constraints
//   7. rendering (windowed host), then routines waiting for the end of the frame
//   8. deferred destruction
// Systems of the later layers plug into the stages; a stage nobody filled is skipped. A frame
// that runs past a second of wall-clock time is logged with the stage it spent it in.

#include <functional>

#include "platform/app/frame_watchdog.h"
#include "platform/scene/scene.h"
#include "platform/time/clock.h"
#include "platform/time/routine_scheduler.h"

namespace engine {

struct FrameStages {
  std::function<void(double realSeconds)> frameStart;  // 0
  std::function<void()> platformEvents;  // 1
  std::function<void()> physicsStep;     // 3, once per fixed step, after the FixedUpdates
  std::function<void()> httpPump;        // 4
  std::function<void()> motion;          // 5, after the routines
  std::function<void()> constraints;     // 6
  std::function<void()> render;          // 7
};

class FrameDriver {
 public:
  FrameDriver(Scene& scene, Clock& clock, RoutineScheduler& routines)
      : scene_(scene), clock_(clock), routines_(routines) {}

  // Runs one frame that follows `realSeconds` of real time.
  void RunFrame(double realSeconds);
  FrameStages& Stages() { return stages_; }
  FrameWatchdog& Watchdog() { return watchdog_; }

 private:
  static void Run(const std::function<void()>& stage) {
    if (stage) stage();
  }

  Scene& scene_;
  Clock& clock_;
  RoutineScheduler& routines_;
  FrameStages stages_;
  FrameWatchdog watchdog_;
};

}  // namespace engine
