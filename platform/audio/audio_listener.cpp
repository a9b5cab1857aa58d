/*
 * Makes this the scene device's listener while enabled and withdraws it when disabled; without a
 * device, both do nothing.
 */
#include "platform/audio/audio_listener.h"

#include "platform/audio/audio_device.h"
#include "platform/scene/scene.h"

namespace engine {

void AudioListener::OnEnable() {
  if (auto* device = GetScene().Services().Find<AudioDevice>()) device->SetListener(*this);
}

void AudioListener::OnDisable() {
  if (auto* device = GetScene().Services().Find<AudioDevice>()) device->ClearListener(*this);
}

}  // namespace engine
