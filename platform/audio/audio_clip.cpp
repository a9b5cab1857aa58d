/*
 * Turns the bytes of a WAV file into an AudioClip and holds the clip's own behaviour. A load reads
 * the file, walks its chunks, checks the format, then either copies the samples or keeps just the
 * frame count. Parsing reports failure as a string in a variant, which Load logs with the path
 * before returning null. A clip made with a decoder has no samples until Samples is first called.
 */
#include "platform/audio/audio_clip.h"

#include <bit>
#include <cstring>
#include <optional>
#include <variant>

#include "platform/data/resources.h"
#include "platform/scene/log.h"

namespace engine {

// Samples go to the device as the file stores them, little-endian; every target we ship on is.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr uint16_t kFormatPcm = 1;
// WAVE_FORMAT_EXTENSIBLE: the real format tag sits in the first two bytes of its sub-format.
constexpr uint16_t kFormatExtensible = 0xFFFE;
// The rates a device can reasonably resample from; anything else is a broken header.
constexpr uint32_t kMinRate = 1000;
constexpr uint32_t kMaxRate = 384000;

// The casts through uint8_t stop a byte of 0x80 or more from being sign-extended where char is
// signed: bytes 44 AC (hex) give 0xAC44, or 44100. The caller must know that both bytes are there.
uint16_t U16(std::string_view bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}
uint32_t U32(std::string_view bytes, size_t at) { return U16(bytes, at) | static_cast<uint32_t>(U16(bytes, at + 2)) << 16; }

struct Format {
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t blockAlign = 0;
  uint16_t bits = 0;
};

// The format, or the reason it is not one this engine plays.
std::variant<Format, std::string> ReadFormat(std::string_view chunk) {
  if (chunk.size() < 16) return std::string("the fmt chunk is too short");
  uint16_t tag = U16(chunk, 0);
  // The sub-format starts at byte 24, so its tag needs 26 bytes. A shorter chunk keeps the
  // extensible tag and is refused below as format 65534.
  if (tag == kFormatExtensible && chunk.size() >= 26) tag = U16(chunk, 24);
  if (tag != kFormatPcm) return "format " + std::to_string(tag) + " is not PCM";
  const Format format{U16(chunk, 2), U32(chunk, 4), U16(chunk, 12), U16(chunk, 14)};
  if (format.channels != 1 && format.channels != 2) {
    return std::to_string(format.channels) + " channels (only mono or stereo)";
  }
  if (format.bits != 8 && format.bits != 16) return std::to_string(format.bits) + "-bit samples (only 8 or 16)";
  if (format.rate < kMinRate || format.rate > kMaxRate) return "sample rate " + std::to_string(format.rate);
  // 16-bit stereo must give 2 * 16 / 8 = 4. This check also keeps the block size between 1 and 4,
  // so ParseWav can divide by it.
  if (format.blockAlign != format.channels * format.bits / 8) return std::string("inconsistent block size");
  return format;
}

std::variant<AudioClip, std::string> ParseWav(std::string path, std::string_view bytes, bool keepSamples) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    return std::string("not a RIFF/WAVE file");
  }
  // Writers that stream often leave the RIFF size wrong; the chunks are checked against the
  // bytes actually there instead.
  std::optional<Format> format;
  std::optional<std::string_view> data;
  // The condition leaves room for a whole 8-byte chunk header, so the subtraction in the size
  // check below cannot wrap around. Fewer than 8 bytes left over at the end are ignored.
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string_view id = bytes.substr(at, 4);
    const uint32_t size = U32(bytes, at + 4);
    if (size > bytes.size() - at - 8) return "the " + std::string(id) + " chunk runs past the end of the file";
    const std::string_view body = bytes.substr(at + 8, size);
    // Chunks may come in either order, since the two are only combined after the loop. Other ids
    // are skipped, and a repeated chunk replaces the earlier one.
    if (id == "fmt ") {
      auto read = ReadFormat(body);
      if (auto* reason = std::get_if<std::string>(&read)) return *reason;
      format = std::get<Format>(read);
    } else if (id == "data") {
      data = body;
    }
    // A 5-byte body advances by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);  // chunks are padded to an even size
  }
  if (!format) return std::string("no fmt chunk");
  if (!data) return std::string("no data chunk");
  // With 4-byte frames, 10 bytes of data make 2 frames, and 8 bytes are copied below.
  const size_t frames = data->size() / format->blockAlign;
  if (frames == 0) return std::string("no samples");
  if (!keepSamples) {
    return AudioClip(std::move(path), format->channels, format->bits, static_cast<int>(format->rate),
                     static_cast<int>(frames));
  }
  // A trailing partial frame is dropped rather than the whole clip.
  std::vector<uint8_t> samples(frames * format->blockAlign);
  std::memcpy(samples.data(), data->data(), samples.size());
  return AudioClip(std::move(path), format->channels, format->bits, static_cast<int>(format->rate),
                   std::move(samples));
}

}  // namespace

// frames_ is declared before samples_, so the size is read before the vector is moved from.
// Swapping the two members would break the count.
AudioClip::AudioClip(std::string path, int channels, int bitsPerSample, int sampleRate, std::vector<uint8_t> samples)
    : path_(std::move(path)),
      channels_(channels),
      bitsPerSample_(bitsPerSample),
      sampleRate_(sampleRate),
      frames_(static_cast<int>(samples.size() / static_cast<size_t>(channels * bitsPerSample / 8))),
      samples_(std::move(samples)) {}

AudioClip::AudioClip(std::string path, int channels, int bitsPerSample, int sampleRate, int frames)
    : path_(std::move(path)),
      channels_(channels),
      bitsPerSample_(bitsPerSample),
      sampleRate_(sampleRate),
      frames_(frames) {}

// The caller must know the frame count up front, as Length is asked before anything is decoded;
// the decoder's result is not compared with it.
AudioClip::AudioClip(std::string path, int channels, int bitsPerSample, int sampleRate, int frames, Decoder decode)
    : path_(std::move(path)),
      channels_(channels),
      bitsPerSample_(bitsPerSample),
      sampleRate_(sampleRate),
      frames_(frames),
      decode_(std::move(decode)) {}

const std::vector<uint8_t>& AudioClip::Samples() const {
  if (decode_) {
    // Clearing the decoder makes this run once and frees whatever it had captured.
    samples_ = decode_();
    decode_ = nullptr;
  }
  return samples_;
}

// The view points into path_, so it must not outlive the clip. A path without a slash is returned
// whole.
std::string_view AudioClip::Name() const {
  const std::string_view path = path_;
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

namespace {

// The path comes without its extension. The file's bytes live only for this call, which is why the
// parser copies the samples it keeps.
std::shared_ptr<const AudioClip> Load(Resources& resources, std::string_view path, bool keepSamples) {
  const std::optional<std::string> bytes = resources.Files().Read(path, ".wav");
  if (!bytes) {
    log::Error("audio clip " + std::string(path) + ".wav is missing or cannot be read");
    return nullptr;
  }
  auto parsed = ParseWav(std::string(path), *bytes, keepSamples);
  if (auto* reason = std::get_if<std::string>(&parsed)) {
    log::Error("audio clip " + std::string(path) + ".wav: " + *reason);
    return nullptr;
  }
  return std::make_shared<const AudioClip>(std::move(std::get<AudioClip>(parsed)));
}

}  // namespace

std::shared_ptr<const AudioClip> LoadAudioClip(Resources& resources, std::string_view path) {
  return Load(resources, path, true);
}

std::shared_ptr<const AudioClip> LoadAudioClipWithoutSamples(Resources& resources, std::string_view path) {
  return Load(resources, path, false);
}

}  // namespace engine
