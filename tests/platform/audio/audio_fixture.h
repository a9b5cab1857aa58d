#pragma once
// A test world over a content folder the test writes (the engine registers audio): WAV files made
// to order, a device opened on the output the test picks (the null output or the loopback
// one, never a sound card), its capture attached and its Update wired as the host will.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio.h"
#include "tests/support/content_test.h"

namespace engine::testing {

// Little-endian fields and RIFF chunks, to build good and broken files alike.
inline std::string U16(uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
inline std::string U32(uint32_t v) { return U16(static_cast<uint16_t>(v & 0xFFFF)) + U16(static_cast<uint16_t>(v >> 16)); }
inline std::string Chunk(std::string_view id, std::string_view body) {
  std::string chunk = std::string(id) + U32(static_cast<uint32_t>(body.size())) + std::string(body);
  if (body.size() % 2) chunk += '\0';
  return chunk;
}
inline std::string Riff(std::string_view chunks) {
  return "RIFF" + U32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + std::string(chunks);
}
inline std::string Fmt(uint16_t channels, uint16_t bits, uint32_t rate, uint16_t tag = 1) {
  const uint16_t block = static_cast<uint16_t>(channels * bits / 8);
  return Chunk("fmt ", U16(tag) + U16(channels) + U32(rate) + U32(rate * block) + U16(block) + U16(bits));
}
// A 16-bit mono sine at `hz`, at 0.8 of full scale.
inline std::string ToneSamples(double seconds, uint32_t rate = 44100, double hz = 441) {
  std::string samples;
  const int frames = static_cast<int>(seconds * rate);
  for (int i = 0; i < frames; ++i) {
    const double value = 0.8 * 32767 * std::sin(2 * std::numbers::pi * hz * i / rate);
    samples += U16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(value))));
  }
  return samples;
}
inline std::string ToneWav(double seconds, uint32_t rate = 44100, double hz = 441) {
  return Riff(Fmt(1, 16, rate) + Chunk("data", ToneSamples(seconds, rate, hz)));
}

class AudioTest : public ContentTest {
 protected:
  // The scene outlives the fixture's device: it must stop finding it first.
  ~AudioTest() override { Close(); }

  AudioDevice& Open(AudioOutput output, int maxVoices = 32) {
    Close();
    device = std::make_unique<AudioDevice>(AudioDeviceSettings{output, maxVoices}, world.GetEngine().RealTime());
    device->SetCapture(&capture);
    GetScene().Services().Provide(*device);
    world.GetEngine().Driver().Stages().constraints = [this] { device->Update(); };
    return *device;
  }
  void Close() {
    if (!device) return;
    GetScene().Services().Withdraw<AudioDevice>();
    world.GetEngine().Driver().Stages().constraints = nullptr;
    device.reset();
  }

  std::shared_ptr<const AudioClip> Clip(std::string_view path, double seconds = 0.5, double hz = 441) {
    Write(path, ToneWav(seconds, 44100, hz), ".wav");
    return GetResources().Load<AudioClip>(path);
  }
  // An object with a source that does not play by itself.
  AudioSource& Source(std::string name, std::shared_ptr<const AudioClip> clip = nullptr) {
    auto& source = GetScene().CreateObject(std::move(name)).AddComponent<AudioSource>();
    source.SetPlayOnAwake(false);
    source.SetClip(std::move(clip));
    return source;
  }

  AudioCapture capture;
  std::unique_ptr<AudioDevice> device;
};

}  // namespace engine::testing
