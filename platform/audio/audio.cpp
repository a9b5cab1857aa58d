/*
 * Hooks audio into the data layer: component type names for templates, and a ".wav" loader chosen
 * once, so every clip loaded through it keeps or drops samples alike.
 */
#include "platform/audio/audio.h"

#include "platform/data/component_types.h"
#include "platform/data/resources.h"

namespace engine {

void RegisterAudioComponents() {
  ComponentTypes::Register<AudioSource>("AudioSource");
  ComponentTypes::Register<AudioListener>("AudioListener");
}

void RegisterAudioResources(Resources& resources, ClipSamples samples) {
  resources.RegisterLoader<AudioClip>(".wav",
                                      samples == ClipSamples::Kept ? LoadAudioClip : LoadAudioClipWithoutSamples);
}

}  // namespace engine
