#pragma once
// Clips from Ogg Vorbis files, the packaged sounds' format: a tenth of the bytes of their WAV,
// which matters most to the browser build, which downloads every byte of content. Their headers
// are checked at load; each is decoded whole at its first play into the 16-bit samples a WAV
// clip holds, so a device plays both alike.

#include <memory>
#include <string_view>

#include "platform/audio/audio_clip.h"

namespace engine {

// The resource loader for ".ogg" files, with the WAV loader's lines for a missing or
// malformed file.
std::shared_ptr<const AudioClip> LoadOggVorbisClip(Resources& resources, std::string_view path);
// Format and length from the headers alone, nothing decoded, for an output that never mixes.
std::shared_ptr<const AudioClip> LoadOggVorbisClipWithoutSamples(Resources& resources, std::string_view path);

}  // namespace engine
