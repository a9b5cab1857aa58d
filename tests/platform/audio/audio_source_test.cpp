/*
 * Exercises audio sources without a sound card, from three sides: the plays the capture records,
 * the state the device reports for each voice, and the samples the loopback output mixes. A
 * typical test opens an output, makes a source over a generated tone, plays it and reads one of
 * these back. Later changes to a source or to the listener are read after a frame, since the
 * fixture runs the device's Update inside one. On the loopback output, clip time moves with
 * Render, not with frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/data/instantiate.h"
#include "tests/platform/audio/audio_fixture.h"

namespace engine::testing {
namespace {

using AudioSourceTest = AudioTest;

// The clip's own voice first, then the one-shots in their order.
std::vector<AudioVoiceState> Voices(const AudioDevice& device, const AudioSource& source) {
  auto voices = device.VoicesOf(source);
  // Tests take voices[0] for the clip's voice, and this makes it so whatever order the device
  // lists them in. Once the clip's voice is gone, index 0 is the first one-shot.
  std::stable_partition(voices.begin(), voices.end(), [](const AudioVoiceState& v) { return !v.oneShot; });
  return voices;
}

TEST_F(AudioSourceTest, PlaysOnTheNullOutputWithItsVolumeAndPitch) {
  Open(AudioOutput::Null);
  ASSERT_EQ(device->DeviceName(), AudioDevice::kNullOutputName);
  AudioSource& source = Source("Footstep", Clip("Sounds/Effects/Footstep"));
  source.SetVolume(0.1f);
  source.SetPitch(0.7f);

  source.Play();
  source.PlayOneShot(Clip("Sounds/Effects/Snap"), 0.5f);

  ASSERT_EQ(capture.Plays().size(), 2u);
  const AudioPlayRecord& clip = capture.Plays()[0];
  EXPECT_EQ(clip.clip, "Sounds/Effects/Footstep");
  EXPECT_EQ(clip.object, "Footstep");
  EXPECT_FLOAT_EQ(clip.volume, 0.1f);
  EXPECT_FLOAT_EQ(clip.pitch, 0.7f);
  EXPECT_FALSE(clip.oneShot);
  const AudioPlayRecord& shot = capture.Plays()[1];
  EXPECT_EQ(shot.clip, "Sounds/Effects/Snap");
  // A one-shot's volume is the source's times its own scale: 0.1 * 0.5.
  EXPECT_FLOAT_EQ(shot.volume, 0.05f);
  EXPECT_TRUE(shot.oneShot);

  auto voices = Voices(*device, source);
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_TRUE(voices[0].playing && voices[1].playing);
  EXPECT_FLOAT_EQ(voices[0].gain, 0.1f);
  EXPECT_FLOAT_EQ(voices[1].gain, 0.05f);
  EXPECT_FLOAT_EQ(voices[0].pitch, 0.7f);
  EXPECT_FLOAT_EQ(voices[1].pitch, 0.7f);

  // Changes to a playing source reach every voice by the next frame.
  source.SetVolume(0.4f);
  source.SetPitch(1.3f);
  world.RunFrames(1);
  voices = Voices(*device, source);
  EXPECT_FLOAT_EQ(voices[0].gain, 0.4f);
  // The one-shot keeps its scale of 0.5 while the source's volume changes under it: 0.4 * 0.5.
  EXPECT_FLOAT_EQ(voices[1].gain, 0.2f);
  EXPECT_FLOAT_EQ(voices[1].pitch, 1.3f);
}

// Peak level and zero crossings of the left channel from `fromFrame` on.
struct Heard {
  float peak = 0;
  int crossings = 0;
};
Heard Listen(const std::vector<float>& stereo, size_t fromFrame) {
  Heard heard;
  // Samples are interleaved left, right, so there are size() / 2 frames. The loop stops one short
  // because each frame is compared with the next; a start past the end yields zeros.
  for (size_t frame = fromFrame; frame + 1 < stereo.size() / 2; ++frame) {
    heard.peak = std::max(heard.peak, std::abs(stereo[frame * 2]));
    // A sine changes sign twice a cycle, so the count measures pitch: 441 Hz over 0.1 s gives
    // about 88.
    if ((stereo[frame * 2] < 0) != (stereo[frame * 2 + 2] < 0)) ++heard.crossings;
  }
  return heard;
}

TEST_F(AudioSourceTest, MixFollowsVolumePitchAndMute) {
  Open(AudioOutput::Loopback);
  const auto tone = Clip("Sounds/Tone");
  // Each call makes its own source and stops it before returning, so one tone at a time is in the
  // mix.
  const auto hear = [&](float volume, float pitch, bool mute) {
    AudioSource& source = Source("Tone", tone);
    source.SetVolume(volume);
    source.SetPitch(pitch);
    source.SetMute(mute);
    source.Play();
    // The second half only: the output ramps a new voice's gain in over its first moments.
    const Heard heard = Listen(device->Render(0.2), 4410);
    source.Stop();
    return heard;
  };
  // Later results are divided by this one, which cancels whatever level the output itself mixes
  // at.
  const Heard reference = hear(1, 1, false);
  // A silent reference would make the ratios below meaningless.
  ASSERT_GT(reference.peak, 0.3f);

  const struct {
    float volume, pitch;
    bool mute;
  } cases[] = {{0.5f, 1, false}, {0.25f, 1, false}, {1, 2, false}, {1, 0.5f, false}, {1, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "volume " << c.volume << " pitch " << c.pitch << " mute " << c.mute);
    const Heard heard = hear(c.volume, c.pitch, c.mute);
    // Pitch must leave the peak alone, so the expected ratio is the volume by itself.
    EXPECT_NEAR(heard.peak / reference.peak, c.mute ? 0 : c.volume, 0.03);
    if (!c.mute) {
      // The cast avoids integer division, which would turn half the crossings into 0. The
      // tolerance grows with pitch and absorbs a crossing gained or lost at the window's edges.
      EXPECT_NEAR(static_cast<float>(heard.crossings) / reference.crossings, c.pitch, 0.05 * c.pitch);
    }
  }
}

TEST_F(AudioSourceTest, MixPansASpatialSourceToItsSide) {
  Open(AudioOutput::Loopback);
  GetScene().CreateObject("Camera").AddComponent<AudioListener>();
  AudioSource& source = Source("Door", Clip("Sounds/Door"));
  source.SetSpatialBlend(1);
  // One unit along +x, which is the right-hand side of a listener left at its default pose.
  source.Object().Transform().SetPosition({1, 0, 0});
  source.Play();

  const std::vector<float> mix = device->Render(0.2);
  float left = 0, right = 0;
  // size() / 4 is the middle frame, as a frame holds two samples; starting there skips the gain
  // ramp.
  for (size_t frame = mix.size() / 4; frame < mix.size() / 2; ++frame) {
    left = std::max(left, std::abs(mix[frame * 2]));
    right = std::max(right, std::abs(mix[frame * 2 + 1]));
  }
  EXPECT_GT(right, 2 * left);
}

TEST_F(AudioSourceTest, OneShotsOverlapThePlayingClipAndEachOther) {
  Open(AudioOutput::Null);
  AudioSource& source = Source("Channel", Clip("Sounds/Hum", 2.0));
  source.SetLoop(true);
  const auto snap = Clip("Sounds/Snap");

  source.Play();
  source.PlayOneShot(snap);
  source.PlayOneShot(snap, 0.5f);
  source.Play();  // restarts the clip on its own voice, cutting no one-shot

  const auto voices = Voices(*device, source);
  // One voice for the clip and one for each snap: the second Play added none.
  ASSERT_EQ(voices.size(), 3u);
  EXPECT_TRUE(std::all_of(voices.begin(), voices.end(), [](const AudioVoiceState& v) { return v.playing; }));
  EXPECT_TRUE(voices[0].looping);
  EXPECT_FALSE(voices[1].looping || voices[2].looping);  // the source's loop is for its clip only
  EXPECT_EQ(capture.Count("Sounds/Snap"), 2);
  // The capture counts plays, not voices, so the restart is recorded as well.
  EXPECT_EQ(capture.Count("Sounds/Hum"), 2);
  EXPECT_TRUE(capture.Plays()[0].loop);
  EXPECT_FALSE(capture.Plays()[1].loop);
}

TEST_F(AudioSourceTest, PauseUnPauseAndStop) {
  Open(AudioOutput::Loopback);
  AudioSource& source = Source("Music", Clip("Sounds/Musics/Theme", 1.0));
  const auto snap = Clip("Sounds/Snap", 1.0);
  source.SetLoop(true);
  source.Play();
  source.PlayOneShot(snap);
  device->Render(0.1);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_NEAR(source.Time(), 0.1f, 0.01f);

  source.Pause();
  EXPECT_FALSE(source.IsPlaying());
  // Rendering goes on during the pause, to show that the held position stays at 0.1 s rather than
  // jumping to 0.3 s.
  device->Render(0.2);
  world.RunFrames(1);  // paused voices are kept, not recycled
  auto voices = Voices(*device, source);
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_TRUE(voices[0].paused && voices[1].paused);
  EXPECT_NEAR(source.Time(), 0.1f, 0.01f);

  source.UnPause();
  EXPECT_TRUE(source.IsPlaying());
  // Carries on from where it was held: 0.1 s before the pause and 0.1 s after.
  device->Render(0.1);
  EXPECT_NEAR(source.Time(), 0.2f, 0.01f);

  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(device->ActiveVoices(), 0);
  EXPECT_EQ(source.Time(), 0.0f);
  source.UnPause();  // resumes what is paused only
  EXPECT_FALSE(source.IsPlaying());

  // Taking the clip away stops it, as a music channel does to stop; one-shots go on.
  source.Play();
  source.PlayOneShot(snap);
  source.SetClip(nullptr);
  voices = Voices(*device, source);
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_TRUE(voices[0].oneShot);
  // A sounding one-shot is enough to count as playing, even with no clip set.
  EXPECT_TRUE(source.IsPlaying());
}

// Runs the same end-of-clip test on several outputs, whose voices advance by different clocks.
class AudioClipEndTest : public AudioTest, public ::testing::WithParamInterface<AudioOutput> {};

TEST_P(AudioClipEndTest, IsPlayingEndsWithAShortClipButNotWithALoop) {
  Open(GetParam());
  AudioSource& blip = Source("Blip", Clip("Sounds/Blip", 0.05));
  AudioSource& hum = Source("Hum", Clip("Sounds/Hum", 0.05));
  hum.SetLoop(true);
  blip.Play();
  hum.Play();
  EXPECT_TRUE(blip.IsPlaying());

  if (GetParam() == AudioOutput::Loopback) {
    // Four times the clip's 0.05 s, so the blip must end and the loop must wrap.
    device->Render(0.2);
  } else {
    // The library's null output mixes at the machine's pace, the paced and silent ones at the
    // engine's: frames that take real time serve both. Generous, since a loaded machine may run
    // the library's late.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The deadline turns a voice that never ends into a failed expectation below, not a hung test.
    while (blip.IsPlaying() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      world.RunFrames(1);
    }
  }
  EXPECT_FALSE(blip.IsPlaying());
  EXPECT_TRUE(hum.IsPlaying());
  // A voice that has ended is freed by the device's Update, and the loopback branch has run no
  // frame yet.
  world.RunFrames(1);
  EXPECT_EQ(device->ActiveVoices(), 1);  // the finished voice went back to the pool
}

INSTANTIATE_TEST_SUITE_P(Outputs, AudioClipEndTest,
                         ::testing::Values(AudioOutput::Null, AudioOutput::Loopback, AudioOutput::Silent),
                         [](const auto& param) {
                           // These become test name suffixes, which must be unique: another output
                           // added to the list needs its own case, or it would be named Silent
                           // too.
                           switch (param.param) {
                             case AudioOutput::Null: return "Null";
                             case AudioOutput::Loopback: return "Loopback";
                             default: return "Silent";
                           }
                         });

// Attenuation is asked of the source directly, so no device is opened.
TEST_F(AudioSourceTest, RolloffModes) {
  AudioSource& source = Source("Door");
  // Custom keys are read at distance / maxDistance, whatever the minimum. At 2.5 of 10 that is
  // 0.25, halfway from gain 1 to 0.2, hence 0.6; at 15 of 20 it is 0.75, halfway from 0.2 to 0,
  // hence 0.1.
  const std::vector<RolloffKey> bend{{0, 1}, {0.5f, 0.2f}, {1, 0}};
  // Logarithmic gain is minDistance / distance, so 1 / 4 at 4 and 1 / 10 from the maximum on.
  // Linear falls from the minimum to the maximum: (10 - 6) / (10 - 2) = 0.5. Both stay at 1 inside
  // the minimum.
  const struct {
    AudioRolloff mode;
    float minDistance, maxDistance;
    std::vector<RolloffKey> curve;
    float distance, gain;
  } cases[] = {
      {AudioRolloff::Logarithmic, 1, 10, {}, 0.5f, 1},
      {AudioRolloff::Logarithmic, 1, 10, {}, 4, 0.25f},
      {AudioRolloff::Logarithmic, 1, 10, {}, 50, 0.1f},  // held at its value at the maximum
      {AudioRolloff::Linear, 2, 10, {}, 1, 1},
      {AudioRolloff::Linear, 2, 10, {}, 6, 0.5f},
      {AudioRolloff::Linear, 2, 10, {}, 20, 0},
      {AudioRolloff::Custom, 1, 10, {}, 2.5f, 0.75f},  // no keys: linear over the reach
      {AudioRolloff::Custom, 1, 10, bend, 2.5f, 0.6f},  // keys in fractions of the reach
      {AudioRolloff::Custom, 1, 20, bend, 15, 0.1f},
      {AudioRolloff::Custom, 1, 10, bend, 30, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(c.mode) << " at " << c.distance);
    source.SetRolloff(c.mode);
    source.SetDistances(c.minDistance, c.maxDistance);
    // Set even when empty, since the source is shared and would keep the last case's keys.
    source.SetRolloffCurve(c.curve);
    EXPECT_NEAR(source.Attenuation(c.distance), c.gain, 1e-5f);
  }
}

TEST_F(AudioSourceTest, SpatialSourceIsPannedAndFadedFromTheListener) {
  Open(AudioOutput::Null);
  SceneObject& camera = GetScene().CreateObject("Camera");
  camera.AddComponent<AudioListener>();
  AudioSource& source = Source("Door", Clip("Sounds/Door"));
  source.SetVolume(0.8f);
  source.SetSpatialBlend(1);
  source.SetDistances(1, 10);
  source.SetRolloff(AudioRolloff::Custom);
  // A straight fall over the reach of 10, so the rolloff is 1 - distance / 10.
  source.SetRolloffCurve({{0, 1}, {1, 0}});
  source.Object().Transform().SetPosition({0, 0, 5});
  source.Play();

  auto voice = device->VoicesOf(source).at(0);
  // Distance 5 halves the volume of 0.8. No frame has run: Play itself places the voice.
  EXPECT_NEAR(voice.gain, 0.4f, 1e-5f);
  EXPECT_NEAR(voice.direction.z, 1, 1e-5f);  // straight ahead

  source.Object().Transform().SetPosition({3, 0, 0});
  world.RunFrames(1);
  voice = device->VoicesOf(source).at(0);
  // Distance 3 leaves 0.7 of the volume.
  EXPECT_NEAR(voice.gain, 0.8f * 0.7f, 1e-5f);
  EXPECT_NEAR(voice.direction.x, 1, 1e-5f);  // on the right

  camera.Transform().SetEulerAngles({0, 180, 0});
  // The source is now at (3, 0, -4) from the camera, 5 away, so the rolloff is 0.5. Seen by a
  // camera turned half round, that direction is (-0.6, 0, 0.8), which the bounds below allow for.
  camera.Transform().SetPosition({0, 0, 4});
  world.RunFrames(1);
  voice = device->VoicesOf(source).at(0);
  EXPECT_NEAR(voice.gain, 0.8f * 0.5f, 1e-5f);
  EXPECT_LT(voice.direction.x, -0.5f);  // turned round, it is on the left
  EXPECT_GT(voice.direction.z, 0.5f);   // and ahead

  source.SetSpatialBlend(0);
  world.RunFrames(1);
  voice = device->VoicesOf(source).at(0);
  // With no spatial blend the distance no longer counts, and the voice has no direction.
  EXPECT_FLOAT_EQ(voice.gain, 0.8f);
  EXPECT_EQ(voice.direction, glm::vec3(0.0f));
  EXPECT_FALSE(world.Logs().Contains("listener"));
}

TEST_F(AudioSourceTest, TemplateSourcePlaysOnAwakeWithItsFields) {
  Open(AudioOutput::Null);
  // Called for the file it writes, which the template names by path.
  Clip("Sounds/Hum");
  Write("Templates/Radio", R"({"name": "Radio", "components": [{"type": "AudioSource", "clip": "Sounds/Hum",
      "volume": 0.25, "pitch": 1.5, "loop": true, "spatialBlend": 1, "maxDistance": 10, "rolloffMode": 2,
      "rolloffCurve": [{"distance": 0, "gain": 1}, {"distance": 1, "gain": 0}]}],
      "children": [{"name": "Ears", "components": [{"type": "AudioListener"}]}]})");
  const auto radioTemplate = GetResources().Load<Template>("Templates/Radio");
  ASSERT_NE(radioTemplate, nullptr) << ::testing::PrintToString(ErrorLines());
  AudioSource& source = *Instantiate(GetScene(), *radioTemplate).GetComponent<AudioSource>();

  // Nothing here calls Play: the template leaves play-on-awake at its default, which the fixture's
  // Source helper turns off.
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_EQ(source.Rolloff(), AudioRolloff::Custom);
  EXPECT_EQ(source.RolloffCurve().size(), 2u);
  ASSERT_EQ(capture.Plays().size(), 1u);
  const AudioPlayRecord& play = capture.Plays()[0];
  EXPECT_EQ(play.clip, "Sounds/Hum");
  EXPECT_EQ(play.object, "Radio");
  EXPECT_FLOAT_EQ(play.volume, 0.25f);
  EXPECT_FLOAT_EQ(play.pitch, 1.5f);
  EXPECT_TRUE(play.loop);
  EXPECT_FLOAT_EQ(play.spatialBlend, 1);
  EXPECT_FLOAT_EQ(play.maxDistance, 10);
  EXPECT_FALSE(world.Logs().Contains("AudioSource"));
}

TEST_F(AudioSourceTest, OutOfRangeTemplateValuesAreCorrectedWithOneLine) {
  Write("Templates/Loud", R"({"name": "Loud", "components": [{"type": "AudioSource", "volume": 2,
      "spatialBlend": -1, "minDistance": 5, "maxDistance": 1,
      "rolloffCurve": [{"distance": 1, "gain": 0}, {"distance": 0, "gain": 1}]}]})");
  const auto loudTemplate = GetResources().Load<Template>("Templates/Loud");
  ASSERT_NE(loudTemplate, nullptr);
  // Drops anything logged while loading, so the count below covers instantiation alone.
  world.Logs().Clear();
  AudioSource& source = *Instantiate(GetScene(), *loudTemplate).GetComponent<AudioSource>();

  // Four values are wrong (volume, blend, distances, key order), yet they share one line.
  ASSERT_EQ(world.Logs().Lines().size(), 1u);
  EXPECT_EQ(world.Logs().Lines()[0].context, "Loud");
  EXPECT_EQ(source.Volume(), 1);
  EXPECT_EQ(source.SpatialBlend(), 0);
  EXPECT_GT(source.MaxDistance(), source.MinDistance());
  // The keys were given as 1, 0 and must come out sorted by distance.
  EXPECT_EQ(source.RolloffCurve().front().distance, 0);
}

}  // namespace
}  // namespace engine::testing
