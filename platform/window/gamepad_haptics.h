#pragma once
// Haptics through a game pad's rumble motors. The presets a phone names become short patterns
// of pulses; a constant vibration is one pulse, its sharpness shifting the strength from the
// heavy (low-frequency) motor to the light one. Without a pad everything plays to nobody.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/device/haptics.h"

namespace engine {

// Motor strengths 0..1 for `seconds`; a step with both at 0 is a pause.
struct RumbleStep {
  float low = 0.0f;
  float high = 0.0f;
  float seconds = 0.0f;
};

std::vector<RumbleStep> RumblePattern(HapticPreset preset);
std::vector<RumbleStep> RumblePattern(const ConstantVibration& vibration);

// Which step of the current pattern is due: a newer pattern replaces the one playing.
class RumbleSequencer {
 public:
  void Play(std::vector<RumbleStep> steps, double now);
  // The step that starts by `now` and has not been handed out yet; each is handed out once,
  // late steps are skipped rather than played in a burst.
  const RumbleStep* Due(double now);

 private:
  std::vector<RumbleStep> steps_;
  double nextStart_ = 0.0;  // when steps_[next_] begins
  size_t next_ = 0;
};

class GamepadHaptics final : public Haptics {
 public:
  // Starts the game controller subsystem and opens the pads already connected.
  GamepadHaptics();
  ~GamepadHaptics() override;
  GamepadHaptics(const GamepadHaptics&) = delete;
  GamepadHaptics& operator=(const GamepadHaptics&) = delete;

  void PlayPreset(HapticPreset preset) override;
  void PlayConstant(const ConstantVibration& vibration) override;

  // Once per frame: starts the pattern's next pulse when it is due.
  void Update();
  // The window's device events: pads plugged in (by device index) and out (by instance id).
  void OnPadAdded(int deviceIndex);
  void OnPadRemoved(int32_t instanceId);

 private:
  struct Pads;
  void Play(std::vector<RumbleStep> steps);

  std::unique_ptr<Pads> pads_;
  RumbleSequencer sequencer_;
};

}  // namespace engine
