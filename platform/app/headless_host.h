#pragma once
// Runs the engine without a window: a fixed number of frames as fast as they compute (tests,
// demos, benchmarks), or frames paced to real time until something asks to quit.

#include <cstdint>
#include <optional>

#include "platform/app/engine.h"
#include "platform/app/frame_stats.h"

namespace engine {

struct HeadlessOptions {
  // Without a count, frames run in real time until a quit request or signal.
  std::optional<uint64_t> frames;
  double frameSeconds = 1.0 / 60.0;
  FrameStats* stats = nullptr;  // when set, every frame's work time is added to it
};

// Runs the frames, then the quit hooks; returns the process exit code.
int RunHeadless(Engine& engine, const HeadlessOptions& options);

}  // namespace engine
