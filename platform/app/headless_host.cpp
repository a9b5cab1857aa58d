/*
 * Steps an engine with no window until a quit request, a signal or the frame count ends the run.
 */
#include "platform/app/headless_host.h"

#include <cmath>

#include "platform/app/quit_signal.h"

namespace engine {

// A given count passes the pacer 0, for no waiting. Otherwise the step becomes a whole rate: 1/60
// s gives 60.
HeadlessLoop::HeadlessLoop(Engine& engine, const HeadlessOptions& options)
    : engine_(engine),
      options_(options),
      pacer_(options.frames ? 0 : static_cast<int>(std::lround(1.0 / options.frameSeconds))) {}

bool HeadlessLoop::Frame() {
  // Checked before the frame, so a count of 0 runs none.
  if (engine_.QuitRequested() || QuitSignalled() || (options_.frames && frame_ >= *options_.frames)) return false;
  ++frame_;
  if (options_.stats) {
    options_.stats->Time([&] { engine_.RunFrame(options_.frameSeconds); });
  } else {
    engine_.RunFrame(options_.frameSeconds);
  }
  pacer_.Pace();
  return true;
}

int HeadlessLoop::End() {
  engine_.Quit();
  return 0;
}

int RunHeadless(Engine& engine, const HeadlessOptions& options) {
  HeadlessLoop loop(engine, options);
  while (loop.Frame()) {
  }
  return loop.End();
}

}  // namespace engine
