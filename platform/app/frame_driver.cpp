/*
 * Runs one frame by calling the scene, the routines and the plugged-in stages in a fixed order.
 * Each EndStage charges the time since the previous mark, so a call moved across one is blamed on
 * another stage.
 */
#include "platform/app/frame_driver.h"

namespace engine {

void FrameDriver::RunFrame(double realSeconds) {
  watchdog_.BeginFrame();
  if (stages_.frameStart) stages_.frameStart(realSeconds);
  clock_.BeginFrame(realSeconds);
  Run(stages_.platformEvents);
  watchdog_.EndStage(FrameStage::PlatformEvents);

  scene_.FlushPendingStarts();
  watchdog_.EndStage(FrameStage::Starts);
  // Runs zero, one or several times a frame, depending on the scaled time saved up.
  while (clock_.TakeFixedStep()) {
    scene_.RunFixedUpdates();
    Run(stages_.physicsStep);
    // Objects made by contact handlers start before the next step's FixedUpdates.
    scene_.FlushPendingStarts();
  }
  clock_.EndFixedSteps();
  watchdog_.EndStage(FrameStage::Physics);

  Run(stages_.httpPump);
  watchdog_.EndStage(FrameStage::HttpPump);
  // Objects made by HTTP answers get their Start before this frame's Updates.
  scene_.FlushPendingStarts();
  watchdog_.EndStage(FrameStage::Starts);
  scene_.RunUpdates();
  watchdog_.EndStage(FrameStage::Updates);

  routines_.ResumeFrameWaits();
  Run(stages_.motion);
  watchdog_.EndStage(FrameStage::Routines);

  scene_.RunLateUpdates();
  Run(stages_.constraints);
  watchdog_.EndStage(FrameStage::LateUpdates);

  Run(stages_.render);
  routines_.ResumeEndOfFrameWaits();
  watchdog_.EndStage(FrameStage::Render);

  scene_.DestroyPending();
  watchdog_.EndStage(FrameStage::DeferredDestruction);
  watchdog_.EndFrame();
}

}  // namespace engine
