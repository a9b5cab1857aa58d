/*
 * Turns presets into their names and counts how often one was played in a capture's recorded list.
 */
#include "platform/device/haptics.h"

#include <algorithm>

namespace engine {

std::string_view HapticPresetName(HapticPreset preset) {
  switch (preset) {
    case HapticPreset::Selection: return "Selection";
    case HapticPreset::Success: return "Success";
    case HapticPreset::Warning: return "Warning";
    case HapticPreset::Failure: return "Failure";
    case HapticPreset::LightImpact: return "LightImpact";
    case HapticPreset::MediumImpact: return "MediumImpact";
    case HapticPreset::HeavyImpact: return "HeavyImpact";
    case HapticPreset::RigidImpact: return "RigidImpact";
    case HapticPreset::SoftImpact: return "SoftImpact";
  }
  // Reached only by a value that is none of the enumerators.
  return "Unknown";
}

int HapticsCapture::Count(HapticPreset preset) const {
  return static_cast<int>(std::count_if(plays_.begin(), plays_.end(), [&](const Play& play) {
    // A constant vibration is stored with Selection as filler, so without this check it would
    // count as a Selection.
    return !play.constant && play.preset == preset;
  }));
}

}  // namespace engine
