#include <gtest/gtest.h>

#include "tests/platform/audio/audio_fixture.h"

namespace engine::testing {
namespace {

using AudioDeviceTest = AudioTest;

int Warnings(const LogCapture& logs) {
  int count = 0;
  for (const LogLine& line : logs.Lines()) count += line.level == LogLevel::Warning;
  return count;
}

TEST_F(AudioDeviceTest, DefaultOutputFallsBackToTheNullOutputWithOneLine) {
  Open(AudioOutput::Default);
  // Machines with a sound card open it; the others (this one, CI) must say once that they cannot.
  if (device->IsNullOutput()) {
    EXPECT_EQ(device->DeviceName(), AudioDevice::kNullOutputName);
    ASSERT_EQ(world.Logs().Lines().size(), 1u);
    EXPECT_TRUE(world.Logs().Contains("null output"));
  } else {
    EXPECT_EQ(Warnings(world.Logs()), 0);
  }
  AudioSource& source = Source("Beep", Clip("Sounds/Beep"));
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_EQ(capture.Count("Sounds/Beep"), 1);
}

TEST_F(AudioDeviceTest, VoiceCapCutsTheOldestOneShotThenDropsPlays) {
  Open(AudioOutput::Null, 2);
  const auto hum = Clip("Sounds/Hum", 2.0);
  AudioSource& music = Source("Music", hum);
  const auto first = Clip("Sounds/First", 2.0);
  const auto second = Clip("Sounds/Second", 2.0);
  music.Play();
  music.PlayOneShot(first);
  music.PlayOneShot(second);

  EXPECT_EQ(device->ActiveVoices(), 2);
  auto voices = device->VoicesOf(music);
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_TRUE(voices[0].playing && voices[1].playing);

  // A clip of another source takes the one-shot's voice; past that, nothing is left to cut.
  Source("Engine", hum).Play();
  EXPECT_EQ(device->VoicesOf(music).size(), 1u);
  world.Logs().Clear();
  AudioSource& late = Source("Late", hum);
  late.Play();
  late.Play();
  EXPECT_FALSE(late.IsPlaying());
  EXPECT_EQ(world.Logs().Count("voices"), 1);
  EXPECT_EQ(capture.Count("Sounds/Hum"), 4);  // every play is recorded, heard or not
}

TEST_F(AudioDeviceTest, SourcesThatGoAwayFreeTheirVoices) {
  Open(AudioOutput::Null);
  const auto hum = Clip("Sounds/Hum", 2.0);
  AudioSource& destroyed = Source("Destroyed", hum);
  AudioSource& deactivated = Source("Deactivated", hum);
  destroyed.Play();
  destroyed.PlayOneShot(hum);
  deactivated.Play();
  ASSERT_EQ(device->ActiveVoices(), 3);

  deactivated.Object().SetActive(false);
  EXPECT_EQ(device->ActiveVoices(), 2);
  GetScene().Destroy(destroyed.Object());
  world.RunFrames(2);  // gone at the end of the first frame, its voices freed by the next Update
  EXPECT_EQ(device->ActiveVoices(), 0);
}

TEST_F(AudioDeviceTest, SourceWithoutADeviceSaysSoOnceAndPlaysNothing) {
  AudioSource& source = Source("Lonely", Clip("Sounds/Beep"));
  world.Logs().Clear();
  source.Play();
  source.PlayOneShot(source.Clip().Shared());
  EXPECT_FALSE(source.IsPlaying());
  ASSERT_EQ(world.Logs().Lines().size(), 1u);
  EXPECT_EQ(world.Logs().Lines()[0].context, "Lonely");
}

TEST_F(AudioDeviceTest, SecondListenerReplacesTheFirstWithOneLine) {
  Open(AudioOutput::Null);
  GetScene().CreateObject("Camera").AddComponent<AudioListener>();
  GetScene().CreateObject("Debug Camera").AddComponent<AudioListener>();
  ASSERT_EQ(world.Logs().Count("listeners"), 1);
  EXPECT_TRUE(world.Logs().Contains("Debug Camera is heard instead of Camera"));
}

}  // namespace
}  // namespace engine::testing
