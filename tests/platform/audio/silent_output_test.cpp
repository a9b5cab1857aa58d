#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/voice_output.h"
#include "tests/platform/audio/audio_fixture.h"

namespace engine::testing {
namespace {

// Everything the game can learn from the device about a source, as one line. The time of a
// playing clip depends on how long the step took, so only a held one is compared.
std::string Observe(const AudioDevice& device, const AudioSource& source) {
  std::ostringstream line;
  line << source.Object().Name() << " playing " << source.IsPlaying();
  if (!source.IsPlaying()) line << " time " << source.Time();
  line << " voices";
  for (const AudioVoiceState& voice : device.VoicesOf(source)) {
    line << " [" << voice.oneShot << voice.playing << voice.paused << " gain " << voice.gain << " pitch "
         << voice.pitch << " loop " << voice.looping << " at " << voice.direction.x << "," << voice.direction.y << ","
         << voice.direction.z << "]";
  }
  line << " active " << device.ActiveVoices();
  return line.str();
}

class SilentOutputTest : public AudioTest {
 protected:
  std::vector<std::string> PlayTheScript(AudioOutput output);
};

// One script of plays, pauses, seeks, cuts and moves, observed after every step; its clips
// outlast it, so nothing ends on its own.
std::vector<std::string> SilentOutputTest::PlayTheScript(AudioOutput output) {
  Open(output, 3);
  std::vector<std::string> seen{device->DeviceName() + (device->IsNullOutput() ? " null" : "")};
  SceneObject& camera = GetScene().CreateObject("Camera");
  camera.AddComponent<AudioListener>();
  AudioSource& music = Source("Music", Clip("Sounds/Theme", 2.0));
  AudioSource& door = Source("Door", Clip("Sounds/Door", 1.0));
  const auto snap = Clip("Sounds/Snap", 1.0);
  door.SetSpatialBlend(1);
  door.Object().Transform().SetPosition({3, 0, 4});
  const auto step = [&](auto&& action) {
    action();
    world.RunFrames(1);
    seen.push_back(Observe(*device, music) + " | " + Observe(*device, door));
  };

  step([&] {
    music.SetLoop(true);
    music.SetVolume(0.5f);
    music.Play();
    music.PlayOneShot(snap, 0.5f);
  });
  step([&] { door.Play(); });
  step([&] { door.PlayOneShot(snap); });  // past the cap: the oldest one-shot is cut
  step([&] { door.PlayOneShot(snap); });
  step([&] {
    music.Pause();
    music.SetTime(1.25f);
  });
  step([&] { music.UnPause(); });
  step([&] {
    music.SetPitch(1.5f);
    music.SetMute(true);
    door.Object().Transform().SetPosition({-2, 1, 0});
  });
  step([&] { music.Stop(); });
  step([&] { music.SetTime(0.5f); });  // stopped: nothing to seek
  step([&] {
    door.SetClip(nullptr);  // stops the clip, not its one-shots
    music.Play();
  });
  GetScene().Destroy(door.Object());
  world.RunFrames(2);  // gone at the end of the first frame, its voices freed by the next
  seen.push_back(Observe(*device, music));
  GetScene().Destroy(music.Object());
  GetScene().Destroy(camera);
  world.RunFrames(1);
  Close();
  return seen;
}

TEST_F(SilentOutputTest, GameSeesWhatTheNullOutputShowsIt) {
  const std::vector<std::string> null = PlayTheScript(AudioOutput::Null);
  const std::vector<std::string> silent = PlayTheScript(AudioOutput::Silent);
  ASSERT_EQ(silent.size(), null.size());
  for (size_t i = 0; i < null.size(); ++i) EXPECT_EQ(silent[i], null[i]) << "step " << i;
  EXPECT_EQ(capture.Count("Sounds/Snap"), 2 * 3);
}

// Voices keep the engine's real time, frame time in a test world: frames that take far longer
// than their step (a loaded machine; sleeps here) or far less do not change when a voice ends.
TEST_F(SilentOutputTest, VoicesKeepTheEnginesRealTimeAtTheirPitch) {
  Open(AudioOutput::Silent);
  AudioSource& music = Source("Music", Clip("Sounds/Theme", 2.0));
  AudioSource& hum = Source("Hum", Clip("Sounds/Hum", 0.05));
  music.SetPitch(2);
  hum.SetLoop(true);
  music.Play();
  hum.Play();

  // 8 frames of 1/60 s, 0.4 s of the machine's time: the voice is caught up in steps of at
  // least kPacedChunkSeconds, so it has played 2 * (0.133 s less at most one step).
  for (int frame = 0; frame < 8; ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    world.RunFrames(1);
  }
  const float played = music.Time();
  EXPECT_GT(played, 2 * (8.0f / 60 - kPacedChunkSeconds));
  EXPECT_LE(played, 2 * 8.0f / 60 + 1e-4f);

  music.Pause();
  world.RunSeconds(0.1);
  EXPECT_EQ(music.Time(), played);
  music.SetTime(1.5f);
  EXPECT_EQ(music.Time(), 1.5f);
  music.UnPause();
  world.RunSeconds(0.3);  // the rest of the clip at double speed, at once: it ends and frees its voice
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_EQ(music.Time(), 0.0f);
  EXPECT_TRUE(hum.IsPlaying());  // a loop wraps round instead
  EXPECT_LT(hum.Time(), 0.05f);
  EXPECT_EQ(device->ActiveVoices(), 1);
}

}  // namespace
}  // namespace engine::testing
