#pragma once
// Audio: clips from WAV files, sources and a listener on scene objects, played through
// OpenAL Soft (which no header here exposes).
//   AudioClip                          audio_clip.h
//   AudioSource, AudioRolloff          audio_source.h
//   AudioListener                      audio_listener.h
//   AudioDevice                        audio_device.h (the host's side: output, voices, Update)
//   AudioCapture                       audio_capture.h (what played, for tests)

#include "platform/audio/audio_capture.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"

namespace engine {

class Resources;

// Makes "AudioSource" and "AudioListener" known to templates.
void RegisterAudioComponents();
// What loaded clips keep of their files: an engine whose output never mixes (AudioOutput::Silent)
// needs each clip's format and length only.
enum class ClipSamples { Kept, Dropped };
// Clips (AudioClip, from ".wav" or ".ogg" files).
void RegisterAudioResources(Resources& resources, ClipSamples samples = ClipSamples::Kept);

}  // namespace engine
