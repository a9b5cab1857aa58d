/*
 * Turns named presets, an impact strength or custom values into haptic requests and filters them
 * before they reach the haptics port. The public effects all pass through _vibrationCheck, which
 * tests the configuration, then the player's setting, then the spacing map. A request that passes
 * goes on to _vibration, which books the key's next allowed time and plays the effect. The spacing
 * map is the only state kept between calls.
 */
#include "services/feedback/vibration_manager.h"

#include "platform/scene/scene.h"
#include "platform/time/clock.h"
#include "services/core/ov_data_manager.h"
#include "services/core/ov_manager.h"

namespace Orvane::Velmora {

void VibrationManager::Awake() {
  if (OVManager* root = ovManager()) root->SetVibrationManager(engine::Ref<VibrationManager>(this));
}

void VibrationManager::SoftImpact(float delta, const std::string& key) { Preset(engine::HapticPreset::SoftImpact, delta, key); }
void VibrationManager::LightImpact(float delta, const std::string& key) { Preset(engine::HapticPreset::LightImpact, delta, key); }
void VibrationManager::MediumImpact(float delta, const std::string& key) { Preset(engine::HapticPreset::MediumImpact, delta, key); }
void VibrationManager::HeavyImpact(float delta, const std::string& key) { Preset(engine::HapticPreset::HeavyImpact, delta, key); }
void VibrationManager::RigidImpact(float delta, const std::string& key) { Preset(engine::HapticPreset::RigidImpact, delta, key); }
void VibrationManager::Failure(float delta, const std::string& key) { Preset(engine::HapticPreset::Failure, delta, key); }
void VibrationManager::Selection(float delta, const std::string& key) { Preset(engine::HapticPreset::Selection, delta, key); }
void VibrationManager::Success(float delta, const std::string& key) { Preset(engine::HapticPreset::Success, delta, key); }
void VibrationManager::Warning(float delta, const std::string& key) { Preset(engine::HapticPreset::Warning, delta, key); }

void VibrationManager::CustomVibration(float amplitude, float frequency, float duration, float delta,
                                       const std::string& key) {
  _vibrationCheck(std::nullopt, delta, key, amplitude, frequency, duration);
}

void VibrationManager::SmartImpact(float impact, float delta, const std::string& key) {
  // Both comparisons are strict and nothing is clamped: 0.5 is medium, exactly 0.33f is light, a
  // negative value is light and anything above 1 is heavy.
  if (impact > 0.66f) {
    HeavyImpact(delta, key);
  } else if (impact > 0.33f) {
    MediumImpact(delta, key);
  } else {
    LightImpact(delta, key);
  }
}

void VibrationManager::Preset(engine::HapticPreset preset, float delta, const std::string& key) {
  // The preset's name keeps different presets apart under one key: "coin" becomes
  // "LightImpact-coin" or "Success-coin". Amplitude, frequency and duration keep their defaults,
  // because _vibration does not read them for a preset.
  _vibrationCheck(preset, delta, std::string(engine::HapticPresetName(preset)) + "-" + key);
}

void VibrationManager::_vibrationCheck(Effect type, float delta, const std::string& spacingKey, float amplitude,
                                       float frequency, float duration) {
  const OVManager* root = ovManager();
  if (!root || !root->ovConfig()->Vibration) return;
  const OVDataManager* data = root->dataManager().Get();
  if (!data || !data->GetVibration()) return;
  const auto spaced = _vibrations.find(spacingKey);
  // With a delta of 0.5, an effect played at 10.0 drops a repeat at 10.4 and allows one at 10.5. A
  // dropped call books nothing, so it does not lengthen the wait.
  if (spaced != _vibrations.end() && Now() < spaced->second) return;
  _vibration(type, delta, spacingKey, amplitude, frequency, duration);
}

void VibrationManager::_vibration(Effect type, float delta, const std::string& spacingKey, float amplitude,
                                  float frequency, float duration) {
  // Booked before the port is looked up, so spacing works the same on a device without haptics.
  _vibrations[spacingKey] = Now() + delta;
  auto* haptics = GetScene().Services().Find<engine::Haptics>();
  if (!haptics) return;
  if (type) {
    haptics->PlayPreset(*type);
  } else {
    haptics->PlayConstant({amplitude, frequency, duration});
  }
}

double VibrationManager::Now() const { return engine::ClockOf(GetScene()).Time(); }

}  // namespace Orvane::Velmora
