#include "platform/audio/audio.h"

#include "platform/data/component_types.h"
#include "platform/data/resources.h"

namespace engine {

void RegisterAudioComponents() {
  ComponentTypes::Register<AudioSource>("AudioSource");
  ComponentTypes::Register<AudioListener>("AudioListener");
}

void RegisterAudioResources(Resources& resources) { resources.RegisterLoader<AudioClip>(".wav", LoadAudioClip); }

}  // namespace engine
