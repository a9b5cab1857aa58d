#pragma once
// Game time. Real time comes in from the host, one frame's duration at a time, so tests choose
// every frame's length. Scaled time runs at the time scale (0 freezes it, and with it the
// physics steps and scaled waits); a long frame adds at most kMaxDelta of scaled time so a
// hitch cannot run hundreds of physics steps.

#include <cstdint>

namespace engine {

class Scene;

class Clock {
 public:
  static constexpr float kFixedStep = 0.02f;    // seconds of scaled time per physics step
  static constexpr float kMaxDelta = 1.0f / 3;  // seconds of scaled time one frame may add

  // Starts a frame that follows `realSeconds` of real time.
  void BeginFrame(double realSeconds);
  // Takes one fixed step out of the scaled time gathered so far; false when less than one is
  // left. While a step is taken, DeltaTime reads the fixed step.
  bool TakeFixedStep();
  void EndFixedSteps() { inFixedStep_ = false; }

  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }

  // Seconds of scaled time since the start, and added by this frame (or this fixed step).
  double Time() const { return time_; }
  float DeltaTime() const { return inFixedStep_ ? kFixedStep : delta_; }
  // Real seconds since the start, and the real duration of this frame (not capped).
  double UnscaledTime() const { return unscaledTime_; }
  float UnscaledDeltaTime() const { return unscaledDelta_; }
  float FixedDeltaTime() const { return kFixedStep; }
  uint64_t FrameCount() const { return frameCount_; }

 private:
  float timeScale_ = 1.0f;
  double time_ = 0.0;
  float delta_ = 0.0f;
  double unscaledTime_ = 0.0;
  float unscaledDelta_ = 0.0f;
  double fixedAccumulator_ = 0.0;
  bool inFixedStep_ = false;
  uint64_t frameCount_ = 0;
};

// The clock of the scene `scene` runs in, as the host provided it.
Clock& ClockOf(const Scene& scene);

}  // namespace engine
