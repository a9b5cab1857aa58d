#include "platform/app/frame_driver.h"

namespace engine {

void FrameDriver::RunFrame(double realSeconds) {
  if (stages_.frameStart) stages_.frameStart(realSeconds);
  clock_.BeginFrame(realSeconds);
  Run(stages_.platformEvents);

  scene_.FlushPendingStarts();
  while (clock_.TakeFixedStep()) {
    scene_.RunFixedUpdates();
    Run(stages_.physicsStep);
    // Objects made by contact handlers start before the next step's FixedUpdates.
    scene_.FlushPendingStarts();
  }
  clock_.EndFixedSteps();

  Run(stages_.httpPump);
  scene_.FlushPendingStarts();
  scene_.RunUpdates();

  routines_.ResumeFrameWaits();
  Run(stages_.motion);

  scene_.RunLateUpdates();
  Run(stages_.constraints);

  Run(stages_.render);
  routines_.ResumeEndOfFrameWaits();

  scene_.DestroyPending();
}

}  // namespace engine
