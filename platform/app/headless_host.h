#pragma once
// Runs the engine without a window: a fixed number of frames as fast as they compute (tests,
// demos, benchmarks), or frames paced to real time until something asks to quit. Each frame is
// run with the step `frameSeconds`; how long it lasts is the engine's real-time source's say
// (the step on frame time, the time gone on the wall clock).
//
// The loop is an object stepped a frame at a time, so that whoever owns the process's loop (a
// plain `while` here, the browser's animation frames on the web) can drive it.

#include <cstdint>
#include <optional>

#include "platform/app/engine.h"
#include "platform/app/frame_pacer.h"
#include "platform/app/frame_stats.h"

namespace engine {

struct HeadlessOptions {
  // Without a count, frames run in real time until a quit request or signal.
  std::optional<uint64_t> frames;
  double frameSeconds = 1.0 / 60.0;
  FrameStats* stats = nullptr;  // when set, every frame's work time is added to it
};

class HeadlessLoop {
 public:
  HeadlessLoop(Engine& engine, const HeadlessOptions& options);

  // Runs one frame unless the run is over (the count reached, a quit request or signal), then
  // waits for the next one's time in a real-time run. False once the run is over.
  bool Frame();
  // The quit hooks; returns the process exit code.
  int End();

 private:
  Engine& engine_;
  HeadlessOptions options_;
  FramePacer pacer_;
  uint64_t frame_ = 0;
};

// Runs the frames, then the quit hooks; returns the process exit code.
int RunHeadless(Engine& engine, const HeadlessOptions& options);

}  // namespace engine
