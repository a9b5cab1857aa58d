#pragma once
// Names the stage a frame spent its time in when the frame ran past a limit of wall-clock time,
// so a freeze a player reports can be found in their log. It reads the machine's steady clock,
// never the engine's real-time source: a run on frame time (autoplay, a replay) still shows a
// real stall, and nothing the game computes depends on it. One clock reading per stage.

#include <array>
#include <chrono>
#include <cstddef>
#include <string_view>

namespace engine {

// The frame's stages in the order the frame driver runs them.
enum class FrameStage : std::size_t {
  PlatformEvents,
  Starts,
  Physics,
  HttpPump,
  Updates,
  Routines,
  LateUpdates,
  Render,
  DeferredDestruction,
  Count,
};

std::string_view FrameStageName(FrameStage stage);

class FrameWatchdog {
 public:
  using Clock = std::chrono::steady_clock;
  // Long enough that loading a level or a slow disk does not trip it on a player's machine.
  static constexpr Clock::duration kDefaultLimit = std::chrono::seconds(1);

  void SetLimit(Clock::duration limit) { limit_ = limit; }

  void BeginFrame();
  // Counts the time since the previous boundary to `stage`; a stage may be timed in pieces.
  void EndStage(FrameStage stage);
  // One warning line when the frame ran past the limit, naming the stage that took longest.
  void EndFrame();

 private:
  Clock::duration limit_ = kDefaultLimit;
  Clock::time_point frameBegin_;
  Clock::time_point lastBoundary_;
  std::array<Clock::duration, static_cast<std::size_t>(FrameStage::Count)> spent_{};
};

}  // namespace engine
