// The packaged Ogg Vorbis sounds against the samples the generator makes, which they were
// encoded from. A lossy codec does not keep the waveform (noise least of all: it codes noise as
// noise), so the bound is on what a listener hears: the same length, the same loudness, and the
// same energy in each band of the spectrum as the sound goes on.

#include <algorithm>
#include <cmath>
#include <array>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/data/resources.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWindow = 1024;  // 23 ms at 44.1 kHz
constexpr int kHop = kWindow / 2;
constexpr int kBands = 20;     // log-spaced from kLowHz to kHighHz, about a third of an octave each
constexpr double kLowHz = 60;
constexpr double kHighHz = 16000;
// Cells (a band in a window) quieter than this below the sound's loudest cell are left out:
// there the codec may drop what nobody hears.
constexpr double kAudibleDb = -50;

std::vector<double> Samples(const engine::AudioClip& clip) {
  const auto* pcm = reinterpret_cast<const int16_t*>(clip.Samples().data());
  const size_t count = clip.Samples().size() / sizeof(int16_t);
  std::vector<double> mono(count / static_cast<size_t>(clip.Channels()));
  for (size_t i = 0; i < count; ++i) mono[i / static_cast<size_t>(clip.Channels())] += pcm[i] / 32768.0 / clip.Channels();
  return mono;
}

void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t length = 2; length <= n; length <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(length));
    for (size_t start = 0; start < n; start += length) {
      std::complex<double> w = 1;
      for (size_t k = 0; k < length / 2; ++k, w *= step) {
        const std::complex<double> even = a[start + k], odd = a[start + k + length / 2] * w;
        a[start + k] = even + odd;
        a[start + k + length / 2] = even - odd;
      }
    }
  }
}

// Energy per band, window after window.
std::vector<std::array<double, kBands>> BandEnergies(const std::vector<double>& samples, int rate) {
  std::vector<std::array<double, kBands>> cells;
  for (size_t start = 0; start + kWindow <= samples.size() + kHop; start += kHop) {
    std::vector<std::complex<double>> frame(kWindow);
    for (int i = 0; i < kWindow; ++i) {
      const size_t at = start + static_cast<size_t>(i);
      const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / kWindow);
      frame[static_cast<size_t>(i)] = at < samples.size() ? samples[at] * hann : 0.0;
    }
    Fft(frame);
    std::array<double, kBands> bands{};
    for (int bin = 1; bin < kWindow / 2; ++bin) {
      const double hz = static_cast<double>(bin) * rate / kWindow;
      if (hz < kLowHz || hz >= kHighHz) continue;
      const int band = static_cast<int>(kBands * std::log(hz / kLowHz) / std::log(kHighHz / kLowHz));
      bands[static_cast<size_t>(band)] += std::norm(frame[static_cast<size_t>(bin)]);
    }
    cells.push_back(bands);
  }
  return cells;
}

double Db(double ratio) { return 10 * std::log10(std::max(ratio, 1e-30)); }

struct Difference {
  double loudnessDb;      // the whole sound's energy, decoded against generated
  double meanBandDb;      // over the audible cells, the mean of |decoded - generated|
  double worstBandDb95;   // ... and the 95th percentile of it
};

Difference Compare(const std::vector<double>& generated, const std::vector<double>& decoded, int rate) {
  double energyGenerated = 0, energyDecoded = 0;
  for (const double s : generated) energyGenerated += s * s;
  for (const double s : decoded) energyDecoded += s * s;
  const auto reference = BandEnergies(generated, rate);
  const auto heard = BandEnergies(decoded, rate);
  double loudest = 0;
  for (const auto& bands : reference) loudest = std::max(loudest, *std::max_element(bands.begin(), bands.end()));
  std::vector<double> differences;
  for (size_t cell = 0; cell < reference.size(); ++cell) {
    for (size_t band = 0; band < kBands; ++band) {
      if (Db(reference[cell][band] / loudest) < kAudibleDb) continue;
      differences.push_back(std::abs(Db(heard[cell][band] / reference[cell][band])));
    }
  }
  std::sort(differences.begin(), differences.end());
  double sum = 0;
  for (const double d : differences) sum += d;
  return {Db(energyDecoded / energyGenerated), sum / static_cast<double>(differences.size()),
          differences[differences.size() * 95 / 100]};
}

TEST(PackagedSounds, SoundAsTheGeneratorMadeThemWithinTheirBounds) {
  engine::testing::TempDir temp;
  const std::string command = std::string(ORVANE_SOUND_GENERATOR) + " " + (temp / "Sounds").string();
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  engine::Resources generated{engine::ContentFiles(temp.Path())};
  engine::Resources packaged{engine::ContentFiles(ORVANE_SOURCE_CONTENT)};
  engine::RegisterAudioResources(generated);
  engine::RegisterAudioResources(packaged);

  int compared = 0;
  for (const char* folder : {"Sounds/Effects", "Sounds/Musics"}) {
    for (const std::string& path : generated.List<engine::AudioClip>(folder)) {
      SCOPED_TRACE(path);
      const auto made = generated.Load<engine::AudioClip>(path);
      const auto shipped = packaged.Load<engine::AudioClip>(path);
      ASSERT_NE(made, nullptr);
      ASSERT_NE(shipped, nullptr) << "the generator makes a sound the content lacks";
      EXPECT_EQ(shipped->Channels(), made->Channels());
      EXPECT_EQ(shipped->SampleRate(), made->SampleRate());
      ASSERT_EQ(shipped->Frames(), made->Frames()) << "a loop or a cue would drift";
      const Difference difference = Compare(Samples(*made), Samples(*shipped), made->SampleRate());
      // Quality 8 gives at most 0.12 dB, 0.34 dB and 1.5 dB (Timer's ticks, whose attacks are
      // the hardest to code); quality 5 went to 2.2 dB and 11 dB there.
      EXPECT_LT(std::abs(difference.loudnessDb), 0.25);
      EXPECT_LT(difference.meanBandDb, 0.6);
      EXPECT_LT(difference.worstBandDb95, 2.5);
      ++compared;
    }
  }
  EXPECT_EQ(compared, 21);
  EXPECT_EQ(packaged.List<engine::AudioClip>("Sounds/Effects").size() + packaged.List<engine::AudioClip>("Sounds/Musics").size(),
            static_cast<size_t>(compared))
      << "the content has a sound the generator does not make";
}

}  // namespace
