/*
 * Loops over engine frames, either counted with a fixed length or paced with measured time, and
 * quits the engine once the loop ends.
 */
#include "platform/app/headless_host.h"

#include <chrono>
#include <thread>

#include "platform/app/quit_signal.h"

namespace engine {

namespace {

void RunOne(Engine& engine, double seconds, FrameStats* stats) {
  if (!stats) return engine.RunFrame(seconds);
  stats->Time([&] { engine.RunFrame(seconds); });
}

}  // namespace

int RunHeadless(Engine& engine, const HeadlessOptions& options) {
  using SteadyClock = std::chrono::steady_clock;
  if (options.frames) {
    for (uint64_t frame = 0; frame < *options.frames && !engine.QuitRequested() && !QuitSignalled(); ++frame) {
      RunOne(engine, options.frameSeconds, options.stats);
    }
  } else {
    const auto frameLength = std::chrono::duration<double>(options.frameSeconds);
    auto previous = SteadyClock::now();
    while (!engine.QuitRequested() && !QuitSignalled()) {
      const auto now = SteadyClock::now();
      RunOne(engine, std::chrono::duration<double>(now - previous).count(), options.stats);
      previous = now;
      // The wake-up time counts from the frame's start, so work is part of the pace: at 60 Hz a 5
      // ms frame sleeps about 11.7 ms, and one that overran does not sleep.
      std::this_thread::sleep_until(now + std::chrono::duration_cast<SteadyClock::duration>(frameLength));
    }
  }
  engine.Quit();
  return 0;
}

}  // namespace engine
