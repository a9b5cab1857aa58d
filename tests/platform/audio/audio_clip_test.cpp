#include <gtest/gtest.h>

#include "tests/platform/audio/audio_fixture.h"

namespace engine::testing {
namespace {

using AudioClipTest = AudioTest;

TEST_F(AudioClipTest, ReadsEachPcmLayout) {
  struct Case {
    const char* name;
    std::string file;
    int channels, bits, rate, frames;
  };
  const std::string stereo8(8, '\x80');      // 4 frames of 2 bytes
  const std::string mono16 = U16(1) + U16(2) + U16(3);
  // WAVE_FORMAT_EXTENSIBLE: 40-byte fmt whose sub-format starts with the PCM tag.
  const std::string extensible = Chunk("fmt ", U16(0xFFFE) + U16(1) + U32(8000) + U32(16000) + U16(2) + U16(16) +
                                                   U16(22) + U16(16) + U32(4) + U16(1) + std::string(14, '\0'));
  const Case cases[] = {
      {"Stereo8", Riff(Fmt(2, 8, 22050) + Chunk("data", stereo8)), 2, 8, 22050, 4},
      // An odd-sized chunk before fmt is padded; missing the pad byte would misread everything after.
      {"Mono16", Riff(Chunk("LIST", "odd") + Fmt(1, 16, 44100) + Chunk("data", mono16)), 1, 16, 44100, 3},
      {"Extensible", Riff(extensible + Chunk("data", mono16)), 1, 16, 8000, 3},
      // A trailing partial frame is dropped, not the clip.
      {"PartialFrame", Riff(Fmt(1, 16, 44100) + Chunk("data", mono16 + "x")), 1, 16, 44100, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(std::string("Sounds/") + c.name, c.file, ".wav");
    const auto clip = GetResources().Load<AudioClip>(std::string("Sounds/") + c.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), c.name);
    EXPECT_EQ(clip->Channels(), c.channels);
    EXPECT_EQ(clip->BitsPerSample(), c.bits);
    EXPECT_EQ(clip->SampleRate(), c.rate);
    EXPECT_EQ(clip->Frames(), c.frames);
    EXPECT_DOUBLE_EQ(clip->Length(), static_cast<double>(c.frames) / c.rate);
    EXPECT_EQ(clip->Samples().size(), static_cast<size_t>(c.frames * c.channels * c.bits / 8));

    // Loaded for an output that never mixes: the same clip to everyone who asks, minus its samples.
    const auto bare = LoadAudioClipWithoutSamples(GetResources(), std::string("Sounds/") + c.name);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->Channels(), c.channels);
    EXPECT_EQ(bare->BitsPerSample(), c.bits);
    EXPECT_EQ(bare->SampleRate(), c.rate);
    EXPECT_EQ(bare->Frames(), c.frames);
    EXPECT_TRUE(bare->Samples().empty());
  }
  EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(AudioClipTest, MissingOrMalformedFileIsOneLineAndNoClip) {
  const std::string data = Chunk("data", U16(0) + U16(0));
  const struct {
    const char* name;
    const char* file;  // null: no file at all
    std::string bytes;
  } cases[] = {
      {"Missing", nullptr, ""},
      {"Empty", "", ""},
      {"NotRiff", "", "RIFX" + U32(4) + "WAVE"},
      {"FloatSamples", "", Riff(Fmt(1, 32, 44100, 3) + data)},
      {"TwentyFourBit", "", Riff(Fmt(1, 24, 44100) + data)},
      {"ThreeChannels", "", Riff(Fmt(3, 16, 44100) + data)},
      {"ZeroRate", "", Riff(Fmt(1, 16, 0) + data)},
      {"NoFmt", "", Riff(data)},
      {"NoData", "", Riff(Fmt(1, 16, 44100))},
      {"NoSamples", "", Riff(Fmt(1, 16, 44100) + Chunk("data", "\x01"))},
      {"TruncatedData", "", Riff(Fmt(1, 16, 44100) + "data" + U32(1000) + U16(0))},
      {"ShortFmt", "", Riff(Chunk("fmt ", U16(1) + U16(1)) + data)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world.Logs().Clear();
    const std::string path = std::string("Sounds/") + c.name;
    if (c.file) Write(path, c.bytes, ".wav");
    EXPECT_EQ(GetResources().Load<AudioClip>(path), nullptr);
    EXPECT_EQ(GetResources().Load<AudioClip>(path), nullptr);  // the failure is cached, not said again
    ASSERT_EQ(world.Logs().Lines().size(), 1u);
    EXPECT_EQ(world.Logs().Lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(world.Logs().Contains(path + ".wav")) << world.Logs().Lines()[0].text;
    // Without its samples a clip is refused for the same reason, in the same words.
    EXPECT_EQ(LoadAudioClipWithoutSamples(GetResources(), path), nullptr);
    ASSERT_EQ(world.Logs().Lines().size(), 2u);
    EXPECT_EQ(world.Logs().Lines()[1].text, world.Logs().Lines()[0].text);
  }
}

TEST_F(AudioClipTest, FolderLoadsSortedByNameLeavingBadFilesOut) {
  for (const char* name : {"Win", "Button", "Death"}) Write(std::string("Sounds/Effects/") + name, ToneWav(0.01), ".wav");
  Write("Sounds/Effects/Broken", "not a wav", ".wav");
  Write("Sounds/Effects/Notes", "{}", ".json");      // another type's file is not listed
  Write("Sounds/Effects/Deeper/Lose", ToneWav(0.01), ".wav");  // nor a nested folder's

  std::vector<std::string_view> names;
  for (const auto& clip : GetResources().LoadAll<AudioClip>("Sounds/Effects")) names.push_back(clip->Name());

  EXPECT_EQ(names, (std::vector<std::string_view>{"Button", "Death", "Win"}));
  EXPECT_EQ(ErrorLines().size(), 1u);
  EXPECT_TRUE(world.Logs().Contains("Sounds/Effects/Broken.wav"));
}

}  // namespace
}  // namespace engine::testing
