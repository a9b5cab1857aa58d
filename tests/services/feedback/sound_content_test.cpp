/*
 * Checks the packaged audio itself by loading the clips under Sounds/Effects and Sounds/Musics and
 * reading their raw samples. The small helpers turn a clip into 16-bit values and measure its
 * loudest sample and its largest jump, which the tests compare with fixed limits or with the
 * clip's own ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "tests/support/test_world.h"

namespace engine::testing {
namespace {

// Clip data is a byte buffer, two bytes to a sample. Copying it avoids reading the bytes through a
// pointer of another type. An odd last byte would be dropped by the division.
std::vector<int16_t> Samples(const AudioClip& clip) {
  std::vector<int16_t> samples(clip.Samples().size() / 2);
  std::memcpy(samples.data(), clip.Samples().data(), samples.size() * 2);
  return samples;
}

int Peak(const std::vector<int16_t>& samples) {
  int peak = 0;
  // Widened to int first, so that -32768 has a positive counterpart, 32768.
  for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

int LargestStep(const std::vector<int16_t>& samples) {
  int step = 0;
  // Starts at 1 to have a previous sample. With fewer than two samples the result is 0.
  for (size_t i = 1; i < samples.size(); ++i) step = std::max(step, std::abs(samples[i] - samples[i - 1]));
  return step;
}

struct Folder {
  const char* path;
  double minSeconds;
  double maxSeconds;
};

// What the sound manager expects of the packaged clips: they load, share one format, are
// heard (neither silent nor clipped), are short for effects and a 15-30 s loop for music.
TEST(SoundContentTest, EveryClipLoadsInTheSharedFormatAndFitsItsUse) {
  TestWorld world;
  Resources& resources = world.GetResources();
  for (const Folder& folder : {Folder{"Sounds/Effects", 0.05, 2.5}, Folder{"Sounds/Musics", 15, 30}}) {
    const std::vector<std::string> paths = resources.List<AudioClip>(folder.path);
    EXPECT_FALSE(paths.empty()) << folder.path;
    // Made anew for each folder, so a duplicate is detected among effects or among music tracks,
    // not across the two.
    std::set<std::vector<uint8_t>> distinct;
    for (const std::string& path : paths) {
      SCOPED_TRACE(path);
      const auto clip = resources.Load<AudioClip>(path);
      ASSERT_TRUE(clip);
      EXPECT_EQ(clip->Channels(), 1);
      EXPECT_EQ(clip->BitsPerSample(), 16);
      EXPECT_EQ(clip->SampleRate(), 44100);
      EXPECT_GE(clip->Length(), folder.minSeconds);
      EXPECT_LE(clip->Length(), folder.maxSeconds);
      const std::vector<int16_t> samples = Samples(*clip);
      EXPECT_GT(Peak(samples), 3000);
      // 32767 is the largest 16-bit value, so a peak that reaches it counts as clipped.
      EXPECT_LT(Peak(samples), 32767);
      EXPECT_TRUE(distinct.insert(clip->Samples()).second) << "same sound as another clip";
    }
  }
  EXPECT_TRUE(world.Logs().Lines().empty());
}

TEST(SoundContentTest, EffectsStartAndEndQuietAndTheMusicLoopsWithoutAStep) {
  TestWorld world;
  Resources& resources = world.GetResources();
  for (const std::string& path : resources.List<AudioClip>("Sounds/Effects")) {
    SCOPED_TRACE(path);
    const std::vector<int16_t> samples = Samples(*resources.Load<AudioClip>(path));
    ASSERT_FALSE(samples.empty());
    // A sound that begins or ends far from zero is heard as a click, so both ends must stay under
    // 100.
    EXPECT_LT(std::abs(samples.front()), 100);
    EXPECT_LT(std::abs(samples.back()), 100);
  }
  for (const std::string& path : resources.List<AudioClip>("Sounds/Musics")) {
    SCOPED_TRACE(path);
    const std::vector<int16_t> samples = Samples(*resources.Load<AudioClip>(path));
    ASSERT_GT(samples.size(), 2u);
    // The jump from the last sample back to the first is no bigger than one inside the tune.
    EXPECT_LE(std::abs(samples.front() - samples.back()), LargestStep(samples));
  }
}

}  // namespace
}  // namespace engine::testing
