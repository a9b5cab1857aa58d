#pragma once
// Short haptic effects through the engine's haptics port: the phone's named presets and
// custom constant vibrations. Nothing plays when the build's configuration or the player has
// vibration off, and a repeat of the same effect and key within its spacing (scaled time, so
// it holds while the game is frozen) is dropped.
//
//   if (auto vibration = root->vibrationManager()) vibration->LightImpact();

#include <map>
#include <optional>
#include <string>

#include "platform/device/haptics.h"
#include "services/core/base_manager.h"

namespace Orvane::Velmora {

class VibrationManager : public BaseManager {
 public:
  static constexpr int kExecutionOrder = -15;
  static constexpr float DEFAULT_DELTA = 0.03f;

  // `delta`: seconds of scaled time before the same effect and key may vibrate again. Each
  // preset spaces only itself ("LightImpact-" + key).
  void SoftImpact(float delta = DEFAULT_DELTA, const std::string& key = "");
  void LightImpact(float delta = DEFAULT_DELTA, const std::string& key = "");
  void MediumImpact(float delta = DEFAULT_DELTA, const std::string& key = "");
  void HeavyImpact(float delta = DEFAULT_DELTA, const std::string& key = "");
  void RigidImpact(float delta = DEFAULT_DELTA, const std::string& key = "");
  void Failure(float delta = DEFAULT_DELTA, const std::string& key = "");
  void Selection(float delta = DEFAULT_DELTA, const std::string& key = "");
  void Success(float delta = DEFAULT_DELTA, const std::string& key = "");
  void Warning(float delta = DEFAULT_DELTA, const std::string& key = "");
  // Amplitude and frequency in 0..1, duration in seconds. Spaced by `key` alone, so only
  // against custom vibrations of the same key.
  void CustomVibration(float amplitude, float frequency, float duration, float delta = DEFAULT_DELTA,
                       const std::string& key = "");
  // Heavy above 0.66, medium above 0.33, light otherwise.
  void SmartImpact(float impact, float delta = DEFAULT_DELTA, const std::string& key = "");

  void Describe(auto&) {}

 protected:
  void Awake() override;

 private:
  // No preset means a constant vibration.
  using Effect = std::optional<engine::HapticPreset>;

  void Preset(engine::HapticPreset preset, float delta, const std::string& key);
  void _vibrationCheck(Effect type, float delta, const std::string& spacingKey, float amplitude = 0,
                       float frequency = 0, float duration = 0.03f);
  void _vibration(Effect type, float delta, const std::string& spacingKey, float amplitude, float frequency,
                  float duration);
  double Now() const;

  // The scaled time from which each spacing key may vibrate again; it only grows, one entry
  // per key ever used.
  std::map<std::string, double> _vibrations;
};

}  // namespace Orvane::Velmora
