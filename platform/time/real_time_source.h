#pragma once
// Where the engine's real time comes from: the length of each frame, and the "real seconds"
// that ads, retries, double taps and the audio's own pace are measured in. One source per
// engine, chosen by its host:
//   WallClock: the machine's monotonic clock, for a player in front of a window. Its time is
//              the sum of the frames' measured lengths, so a replay that runs the recorded
//              lengths sees the very same readings (a stall beyond a frame's cap is not counted).
//   FrameTime: real time that moves only with the frames, by the step each is run with, so
//              that a seeded run (headless, autoplay, a count of frames, tests, a replay) is the
//              same frame for frame whatever the machine's load or platform.
// The rules of the game are the same on both: a 1.5 s ad load is 1.5 s of whichever this is.

#include <chrono>

namespace engine {

class RealTimeSource {
 public:
  virtual ~RealTimeSource() = default;
  // Seconds since the source was made; never goes back.
  virtual double Now() const = 0;
  // A frame meant to last `step` seconds starts now: returns how long it lasts in real time.
  virtual double StartFrame(double step) = 0;
};

class WallClock final : public RealTimeSource {
 public:
  // A stall (a dragged window, a debugger, a hidden browser tab) must not arrive as one
  // enormous frame.
  static constexpr double kMaxFrameSeconds = 0.25;

  double Now() const override { return elapsed_; }
  // The time since the previous frame started, at most kMaxFrameSeconds; the first frame has
  // nothing to measure from and lasts its step.
  double StartFrame(double step) override;

 private:
  using Steady = std::chrono::steady_clock;
  bool started_ = false;
  Steady::time_point previousFrame_;
  double elapsed_ = 0.0;
};

class FrameTime final : public RealTimeSource {
 public:
  double Now() const override { return now_; }
  // Moves on by `step` (a negative one counts as none) and returns it.
  double StartFrame(double step) override;

 private:
  double now_ = 0.0;
};

}  // namespace engine
