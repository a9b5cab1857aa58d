#pragma once
// A sound loaded from a WAV file: uncompressed PCM, 8 or 16 bits, mono or stereo. The samples
// are kept as the file has them (8-bit unsigned, 16-bit signed little-endian, channels
// interleaved) so that a device can take them without conversion; the clip itself needs no
// device, so content loads the same with or without sound.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources;

class AudioClip {
 public:
  AudioClip(std::string path, int channels, int bitsPerSample, int sampleRate, std::vector<uint8_t> samples);
  // A clip known by its format and length alone, for an output that never mixes.
  AudioClip(std::string path, int channels, int bitsPerSample, int sampleRate, int frames);
  // A compressed clip, decoded at its first use: decoding every sound at load put the whole
  // library's decode on the start's path, though most sounds first play long after, or never.
  using Decoder = std::function<std::vector<uint8_t>()>;
  AudioClip(std::string path, int channels, int bitsPerSample, int sampleRate, int frames, Decoder decode);

  // The resource path ("Sounds/Effects/Win") and its last segment ("Win").
  const std::string& Path() const { return path_; }
  std::string_view Name() const;

  int Channels() const { return channels_; }
  int BitsPerSample() const { return bitsPerSample_; }
  int SampleRate() const { return sampleRate_; }
  int Frames() const { return frames_; }
  // Seconds at pitch 1.
  double Length() const { return static_cast<double>(Frames()) / sampleRate_; }
  // Empty for a clip loaded without its samples. A compressed clip decodes here the first time,
  // so, like the device that asks, this belongs to the frame's thread.
  const std::vector<uint8_t>& Samples() const;

 private:
  std::string path_;
  int channels_;
  int bitsPerSample_;
  int sampleRate_;
  int frames_;
  mutable Decoder decode_;  // emptied once it has run
  mutable std::vector<uint8_t> samples_;
};

// The resource loader for ".wav" files (ogg_vorbis_clip.h has the ".ogg" one). A missing or
// malformed file is one error line naming the path and the reason, and no clip.
std::shared_ptr<const AudioClip> LoadAudioClip(Resources& resources, std::string_view path);
// The same checks and lines, for a clip that keeps no samples (AudioOutput::Silent mixes none:
// a headless run would otherwise hold every sound of the game for nothing).
std::shared_ptr<const AudioClip> LoadAudioClipWithoutSamples(Resources& resources, std::string_view path);

}  // namespace engine
