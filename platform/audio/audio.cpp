/*
 * Registers the audio components by name and the clip loaders by file extension.
 */
#include "platform/audio/audio.h"

#include "platform/audio/ogg_vorbis_clip.h"

#include "platform/data/component_types.h"
#include "platform/data/resources.h"

namespace engine {

void RegisterAudioComponents() {
  ComponentTypes::Register<AudioSource>("AudioSource");
  ComponentTypes::Register<AudioListener>("AudioListener");
}

void RegisterAudioResources(Resources& resources, ClipSamples samples) {
  const bool kept = samples == ClipSamples::Kept;
  // Either choice registers loaders for the same type and extensions, so code asking for a clip
  // need not know whether samples were kept.
  resources.RegisterLoader<AudioClip>(".wav", kept ? LoadAudioClip : LoadAudioClipWithoutSamples);
  resources.RegisterLoader<AudioClip>(".ogg", kept ? LoadOggVorbisClip : LoadOggVorbisClipWithoutSamples);
}

}  // namespace engine
