/*
 * Covers Ogg Vorbis clips: a packaged sound must decode to 16-bit samples and load beside WAV
 * files through the same resource calls, and a bad file must give one error line and no clip. The
 * valid input is copied from the repository's content into the test's own folder, while the bad
 * files are made on the spot. Each case also goes through the loader that leaves the samples out,
 * which must agree with the full one.
 */
#include <gtest/gtest.h>

#include "platform/audio/ogg_vorbis_clip.h"
#include "tests/platform/audio/audio_fixture.h"

namespace engine::testing {
namespace {

using OggVorbisClipTest = AudioTest;

// A packaged sound: the fixture's content has no encoder to make one.
std::string PackagedButton() {
  // An absent file gives an empty string, so the tests that use it fail on their own checks.
  return ContentFiles(RepositoryContent()).Read("Sounds/Effects/Button", ".ogg").value_or("");
}

TEST_F(OggVorbisClipTest, DecodesToSixteenBitSamplesAndSharesAFolderWithWav) {
  Write("Sounds/Effects/Button", PackagedButton(), ".ogg");
  Write("Sounds/Effects/Win", ToneWav(0.01), ".wav");

  std::vector<std::string_view> names;
  for (const auto& clip : GetResources().LoadAll<AudioClip>("Sounds/Effects")) names.push_back(clip->Name());
  EXPECT_EQ(names, (std::vector<std::string_view>{"Button", "Win"}));

  const auto clip = GetResources().Load<AudioClip>("Sounds/Effects/Button");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Channels(), 1);
  EXPECT_EQ(clip->BitsPerSample(), 16);
  EXPECT_EQ(clip->SampleRate(), 44100);
  EXPECT_EQ(clip->Frames(), 3969) << "the generator's length, to the sample";
  // Samples are counted in bytes: two for each 16-bit mono frame.
  EXPECT_EQ(clip->Samples().size(), 3969u * 2);

  const auto bare = LoadOggVorbisClipWithoutSamples(GetResources(), "Sounds/Effects/Button");
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->Frames(), clip->Frames());
  EXPECT_TRUE(bare->Samples().empty());
  EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(OggVorbisClipTest, MissingOrMalformedFileIsOneLineAndNoClip) {
  // The cut-short case keeps the file's first 200 bytes: enough to be recognised as Ogg, too few
  // to hold all the headers.
  const struct {
    const char* name;
    const char* file;  // null: no file at all
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"Missing", nullptr, "", "is missing"},
      {"Empty", "", "", "not an Ogg file"},
      {"Wav", "", ToneWav(0.01), "not an Ogg file"},
      {"HeadersCutShort", "", PackagedButton().substr(0, 200), "cut short"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world.Logs().Clear();
    const std::string path = std::string("Sounds/") + c.name;
    if (c.file) Write(path, c.bytes, ".ogg");
    EXPECT_EQ(LoadOggVorbisClip(GetResources(), path), nullptr);
    ASSERT_EQ(world.Logs().Lines().size(), 1u);
    EXPECT_EQ(world.Logs().Lines()[0].level, LogLevel::Error);
    // A reason follows the path either after a colon or as the rest of a sentence, as in "is
    // missing".
    EXPECT_TRUE(world.Logs().Contains(path + ".ogg: " + c.reason) || world.Logs().Contains(path + ".ogg " + c.reason))
        << world.Logs().Lines()[0].text;
    EXPECT_EQ(LoadOggVorbisClipWithoutSamples(GetResources(), path), nullptr);
    // The second loader reports the failure again in its own right, so the log grows to two equal
    // lines.
    ASSERT_EQ(world.Logs().Lines().size(), 2u);
    EXPECT_EQ(world.Logs().Lines()[1].text, world.Logs().Lines()[0].text);
  }
}

}  // namespace
}  // namespace engine::testing
