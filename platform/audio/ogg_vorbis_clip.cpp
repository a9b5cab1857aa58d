#include "platform/audio/ogg_vorbis_clip.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "platform/data/resources.h"
#include "platform/scene/log.h"

namespace engine {
namespace {

// The WAV loader's bounds: a rate outside them, or a length past ten minutes, is a broken
// header rather than a sound to allocate for.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;
constexpr int kMaxSeconds = 600;

// The stb_vorbis error codes a bad file gives, as a reason a person can act on.
std::string Reason(int error) {
  switch (error) {
    case VORBIS_missing_capture_pattern:
    case VORBIS_invalid_first_page:
      return "not an Ogg file";
    case VORBIS_invalid_stream_structure_version:
      return "not a Vorbis stream";
    // A set-up header that ends early reads as a damaged one.
    case VORBIS_invalid_setup:
    case VORBIS_invalid_stream:
    case VORBIS_unexpected_eof:
      return "cut short or damaged";
    case VORBIS_outofmem:
      return "too large to decode";
    default:
      return "undecodable (stb_vorbis error " + std::to_string(error) + ")";
  }
}

// The whole stream as 16-bit interleaved samples, cut to what decoded; a stream that stops
// decoding part way (damaged past its headers) is one error line and what came before it.
std::vector<uint8_t> Decode(const std::string& name, const std::string& bytes, int channels, int frames) {
  std::vector<uint8_t> samples;
  stb_vorbis* vorbis = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                              static_cast<int>(bytes.size()), nullptr, nullptr);
  if (!vorbis) return samples;
  samples.resize(static_cast<size_t>(frames) * static_cast<size_t>(channels) * sizeof(int16_t));
  const int decoded = stb_vorbis_get_samples_short_interleaved(vorbis, channels, reinterpret_cast<short*>(samples.data()),
                                                               frames * channels);
  stb_vorbis_close(vorbis);
  samples.resize(static_cast<size_t>(decoded) * static_cast<size_t>(channels) * sizeof(int16_t));
  if (decoded < frames) {
    log::Error("audio clip " + name + ": " + std::to_string(frames - decoded) + " of " + std::to_string(frames) +
               " samples undecodable");
  }
  return samples;
}

std::shared_ptr<const AudioClip> Load(Resources& resources, std::string_view path, bool keepSamples) {
  std::optional<std::string> bytes = resources.Files().Read(path, ".ogg");
  const std::string name = std::string(path) + ".ogg";
  if (!bytes) {
    log::Error("audio clip " + name + " is missing or cannot be read");
    return nullptr;
  }
  int error = 0;
  stb_vorbis* vorbis = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes->data()),
                                              static_cast<int>(bytes->size()), &error, nullptr);
  if (!vorbis) {
    log::Error("audio clip " + name + ": " + Reason(error));
    return nullptr;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
  const int channels = info.channels;
  const int rate = static_cast<int>(info.sample_rate);
  // The length is the last page's granule position, read without decoding.
  const int frames = static_cast<int>(stb_vorbis_stream_length_in_samples(vorbis));
  stb_vorbis_close(vorbis);
  if (channels != 1 && channels != 2) {
    log::Error("audio clip " + name + ": " + std::to_string(channels) + " channels (only mono or stereo)");
    return nullptr;
  }
  if (rate < kMinRate || rate > kMaxRate) {
    log::Error("audio clip " + name + ": sample rate " + std::to_string(rate));
    return nullptr;
  }
  if (frames <= 0 || frames > kMaxSeconds * rate) {
    log::Error("audio clip " + name + ": no samples");
    return nullptr;
  }
  if (!keepSamples) return std::make_shared<const AudioClip>(std::string(path), channels, 16, rate, frames);
  return std::make_shared<const AudioClip>(
      std::string(path), channels, 16, rate, frames,
      [name, bytes = std::move(*bytes), channels, frames] { return Decode(name, bytes, channels, frames); });
}

}  // namespace

std::shared_ptr<const AudioClip> LoadOggVorbisClip(Resources& resources, std::string_view path) {
  return Load(resources, path, true);
}

std::shared_ptr<const AudioClip> LoadOggVorbisClipWithoutSamples(Resources& resources, std::string_view path) {
  return Load(resources, path, false);
}

}  // namespace engine
