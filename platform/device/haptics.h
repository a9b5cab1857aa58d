#pragma once
// The haptics port: named presets and constant vibrations, the two things the vibration
// manager plays. The window host implements it with gamepad rumble where a pad is connected;
// without one the null haptics keep the game going silently, and tests read a capture.

#include <string_view>
#include <vector>

namespace engine {

// The effects a phone's haptics engine offers by name; what each feels like is the backend's choice.
enum class HapticPreset {
  Selection,
  Success,
  Warning,
  Failure,
  LightImpact,
  MediumImpact,
  HeavyImpact,
  RigidImpact,
  SoftImpact,
};

// The preset's name as the vibration manager spells it ("LightImpact").
std::string_view HapticPresetName(HapticPreset preset);

struct ConstantVibration {
  float intensity = 0;        // 0..1, the vibration's amplitude
  float sharpness = 0;        // 0..1, from a dull rumble to a crisp buzz (the frequency)
  float durationSeconds = 0;  // seconds of real time
};

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void PlayPreset(HapticPreset preset) = 0;
  virtual void PlayConstant(const ConstantVibration& vibration) = 0;
};

class NullHaptics final : public Haptics {
 public:
  void PlayPreset(HapticPreset) override {}
  void PlayConstant(const ConstantVibration&) override {}
};

// Everything played, in order, for tests.
class HapticsCapture final : public Haptics {
 public:
  struct Play {
    bool constant = false;  // false: `preset` was played; true: `vibration` was
    HapticPreset preset = HapticPreset::Selection;
    ConstantVibration vibration;
  };

  void PlayPreset(HapticPreset preset) override { plays_.push_back({false, preset, {}}); }
  void PlayConstant(const ConstantVibration& vibration) override {
    plays_.push_back({true, HapticPreset::Selection, vibration});
  }
  const std::vector<Play>& Plays() const { return plays_; }
  int Count(HapticPreset preset) const;
  void Clear() { plays_.clear(); }

 private:
  std::vector<Play> plays_;
};

}  // namespace engine
