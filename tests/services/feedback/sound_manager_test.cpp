/*
 * Plays effects and music through a live sound manager and reads the result from the returned
 * source, the audio capture and the log. An effect runs on a channel named after its clip plus an
 * optional key, and the manager keeps that channel for later requests. A request can be refused by
 * the configuration, the player's switch or volume, a missing clip or a repeat that comes too
 * soon, and it then returns null and plays nothing. Music has one source, made on first use, with
 * switches and a volume of its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/services/feedback/feedback_fixture.h"

namespace Orvane::Velmora::testing {
namespace {

using SoundManagerTest = FeedbackTest;

// Looks at direct children only, so a channel moved under another object is not counted.
int ChildrenNamed(const engine::SceneObject& parent, const std::string& name) {
  int count = 0;
  for (int i = 0; i < parent.ChildCount(); ++i) count += parent.Child(i).Name() == name ? 1 : 0;
  return count;
}

TEST_F(SoundManagerTest, RegistersWithTheRootAndLoadsTheWholeLibrary) {
  ASSERT_TRUE(root().soundManager());
  ASSERT_TRUE(root().vibrationManager());
  for (const char* name : {"Button", "ButtonPush", "Death", "DestroyObstacle", "Disappear", "Disintegrate",
                           "DoorPassed", "Footstep", "GatesUnlock", "ImpactTrapdoor", "Lose", "Mind", "Power", "Snap",
                           "SpaceEnvironment", "Stone", "Timer", "WallBreak", "Wave", "Win"}) {
    EXPECT_TRUE(sound().GetEffectAudioClip(name)) << name;
  }
  EXPECT_TRUE(sound().GetMusicAudioClip("MainTheme"));
  EXPECT_TRUE(world.Logs().Lines().empty());
}

TEST_F(SoundManagerTest, EffectsPlayWithTheirVolumePitchAndLooping) {
  sound().SetEffectsVolume(0.5f);
  // The call is stored as a function because it must run after capture.Clear(), not while the
  // table is built.
  struct Case {
    const char* what;
    std::function<engine::AudioSource*()> play;
    const char* clip;
    float volume;
    float pitch;
    bool loop;
  };
  // The expected volume is the requested one times the effects volume of 0.5: 0.8 gives 0.4 and
  // 0.6 gives 0.3.
  const std::vector<Case> cases = {
      {"defaults", [&] { return sound().PlayEffect("DoorPassed"); }, "DoorPassed", 0.5f, 1.0f, false},
      {"volume and pitch", [&] { return sound().PlayEffect("Wave", 0.8f, 1.25f); }, "Wave", 0.4f, 1.25f, false},
      // A key given as a literal must not be taken for the looping flag.
      {"pitch and key", [&] { return sound().PlayEffect("Snap", 0.6f, 0.9f, "k"); }, "Snap", 0.3f, 0.9f, false},
      {"looping", [&] { return sound().PlayEffect("SpaceEnvironment", 1.0f, 0.8f, true); }, "SpaceEnvironment", 0.5f,
       0.8f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    capture.Clear();
    engine::AudioSource* source = c.play();
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(capture.Plays().size(), 1u);
    const engine::AudioPlayRecord& play = capture.Plays()[0];
    EXPECT_EQ(play.clip, std::string("Sounds/Effects/") + c.clip);
    EXPECT_EQ(play.object, std::string("AudioSourceEffects-") + c.clip);
    EXPECT_FLOAT_EQ(play.volume, c.volume);
    EXPECT_FLOAT_EQ(play.pitch, c.pitch);
    EXPECT_EQ(play.loop, c.loop);
    // Looping effects are started as ordinary playback and the rest as one-shots, so the two flags
    // are opposites.
    EXPECT_EQ(play.oneShot, !c.loop);
    EXPECT_FLOAT_EQ(play.spatialBlend, 0.0f);
  }
}

TEST_F(SoundManagerTest, SpatialEffectFollowsItsParentIn3D) {
  engine::SceneObject& door = scene().CreateObject("Door");
  door.Transform().SetLocalPosition({4, 0, 2});
  engine::AudioSource* source = sound().PlayEffect("Stone", 1.0f, 1.0f, &door, 7.0f);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->Object().Parent(), &door);
  // A zero local position puts the source exactly on the door, so it moves along with its parent.
  EXPECT_EQ(source->Object().Transform().LocalPosition(), glm::vec3(0.0f));
  EXPECT_EQ(source->Rolloff(), engine::AudioRolloff::Custom);
  EXPECT_FALSE(source->RolloffCurve().empty());
  ASSERT_EQ(capture.Plays().size(), 1u);
  EXPECT_FLOAT_EQ(capture.Plays()[0].spatialBlend, 1.0f);
  EXPECT_FLOAT_EQ(capture.Plays()[0].maxDistance, 7.0f);
}

TEST_F(SoundManagerTest, RepeatsOnOneChannelAreSpacedInScaledTime) {
  engine::AudioSource* first = sound().PlayEffect("Wave");
  ASSERT_NE(first, nullptr);
  // Same channel, same frame: no scaled time has passed, so the request is refused with null
  // instead of returning the busy source.
  EXPECT_EQ(sound().PlayEffect("Wave"), nullptr);
  // Another key is another channel, with a spacing of its own.
  engine::AudioSource* keyed = sound().PlayEffect("Wave", 1.0f, "other");
  ASSERT_NE(keyed, nullptr);
  EXPECT_NE(keyed, first);

  world.RunFrames(1);  // 1/60 s: still inside 0.03 s
  EXPECT_EQ(sound().PlayEffect("Wave"), nullptr);
  // Two frames make about 0.033 s, just past the 0.03 s spacing, and the same channel is handed
  // out again.
  world.RunFrames(1);
  EXPECT_EQ(sound().PlayEffect("Wave"), first);

  // The caller's spacing.
  ASSERT_NE(sound().PlayEffect("Footstep", 1.0f, "", 0.5f), nullptr);
  world.RunSeconds(0.4);
  EXPECT_EQ(sound().PlayEffect("Footstep", 1.0f, "", 0.5f), nullptr);
  // 0.4 s was still short of the requested 0.5 s. Another 0.15 s makes 0.55 s. The refused attempt
  // in between must not restart the wait.
  world.RunSeconds(0.15);
  EXPECT_NE(sound().PlayEffect("Footstep", 1.0f, "", 0.5f), nullptr);

  // A frozen game (an ad on screen) keeps the channel blocked however long it lasts.
  ASSERT_NE(sound().PlayEffect("Snap"), nullptr);
  world.GetClock().SetTimeScale(0);
  // Two seconds at time scale 0 add nothing to scaled time, so the spacing has not moved on at
  // all.
  world.RunSeconds(2);
  EXPECT_EQ(sound().PlayEffect("Snap"), nullptr);
  world.GetClock().SetTimeScale(1);
  world.RunFrames(2);
  EXPECT_NE(sound().PlayEffect("Snap"), nullptr);

  // Refused requests leave no record. Wave counts 3: the first play, the keyed channel and the
  // repeat after two frames.
  EXPECT_EQ(capture.Count("Sounds/Effects/Wave"), 3);
  EXPECT_EQ(capture.Count("Sounds/Effects/Footstep"), 2);
  EXPECT_EQ(capture.Count("Sounds/Effects/Snap"), 2);
}

TEST_F(SoundManagerTest, SwitchesOffMeanNothingPlaysAndNoChannelIsMade) {
  struct Case {
    const char* what;
    bool configEffects;
    bool playerEffects;
    float playerVolume;
  };
  // Each case turns off exactly one of the three conditions and sets all of them again, so nothing
  // carries over from the case before.
  for (const Case& c : {Case{"configuration off", false, true, 1.0f}, Case{"player switch off", true, false, 1.0f},
                        Case{"player volume 0 with the switch on", true, true, 0.0f}}) {
    SCOPED_TRACE(c.what);
    config().SoundEffect = c.configEffects;
    sound().EnableEffects(c.playerEffects);
    sound().SetEffectsVolume(c.playerVolume);
    EXPECT_EQ(sound().PlayEffect("Win"), nullptr);
    EXPECT_EQ(sound().PlayEffect("Wave", 1.0f, 1.0f, true), nullptr);
    EXPECT_TRUE(sound().Effects().empty());
    EXPECT_TRUE(capture.Plays().empty());
  }
  // Still in the state of the last case: both switches are on, and volume 0 alone makes the
  // effects count as disabled.
  EXPECT_FALSE(sound().AreEffectsEnabled());
  config().SoundEffect = true;
  // The player's switch is off but the volume is above 0, so one toggle is enough to hear effects
  // again, at the 0.7 set meanwhile.
  sound().EnableEffects(false);
  sound().SetEffectsVolume(0.7f);
  sound().ToggleEffects();
  EXPECT_TRUE(sound().AreEffectsEnabled());
  EXPECT_NE(sound().PlayEffect("Win"), nullptr);
  EXPECT_FLOAT_EQ(capture.Plays().at(0).volume, 0.7f);
}

TEST_F(SoundManagerTest, MissingNamesLogTheirExactLineAndPlayNothing) {
  EXPECT_EQ(sound().PlayEffect("Nope"), nullptr);
  EXPECT_EQ(sound().PlayEffect("Nope", 1.0f, 1.0f, true), nullptr);
  // One line for each of the two calls: the plain and the looping form report a missing clip in
  // the same words.
  EXPECT_EQ(ErrorsExactly("[SOUNDMANAGER] EFFECT NOT FOUND Nope"), 2);
  EXPECT_TRUE(sound().Effects().empty());
  EXPECT_TRUE(capture.Plays().empty());

  world.Logs().Clear();
  EXPECT_EQ(sound().GetEffectAudioSource("Nope"), nullptr);
  sound().StopEffect("Nope");
  EXPECT_EQ(sound().GetEffectAudioClip("Nope"), nullptr);
  // The log was cleared above, so the three lines come from the source lookup, the stop and the
  // clip lookup.
  EXPECT_EQ(ErrorsExactly("[SOUNDMANAGER] EFFECT NOT FOUND Nope"), 3);

  // Pausing what never played is quiet; pausing a channel that does not loop is a mistake.
  world.Logs().Clear();
  sound().PauseEffect("Nope");
  sound().UnPauseEffect("Nope");
  EXPECT_TRUE(world.Logs().Lines().empty());
  // Wave is played without looping, so its channel exists and yet cannot be paused. Pausing and
  // resuming log one line each.
  ASSERT_NE(sound().PlayEffect("Wave"), nullptr);
  sound().PauseEffect("Wave");
  sound().UnPauseEffect("Wave");
  EXPECT_EQ(ErrorsExactly("[SOUNDMANAGER] EFFECT NOT FOUND OR NOT LOOPING Wave"), 2);

  world.Logs().Clear();
  sound().PlayMusic("Nope");
  EXPECT_EQ(ErrorsExactly("[SOUNDMANAGER] MUSIC NOT FOUND Nope"), 1);
  EXPECT_EQ(capture.Count("Sounds/Musics/Nope"), 0);
  world.RunFrames(2);
}

TEST_F(SoundManagerTest, LoopingChannelPausesResumesAndStopsByChannelName) {
  // The key is appended to the clip name, so this channel must be addressed as
  // SpaceEnvironmentAmbience in the calls below.
  engine::AudioSource* source = sound().PlayEffect("SpaceEnvironment", 1.0f, 1.0f, true, "Ambience");
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->IsPlaying());
  sound().PauseEffect("SpaceEnvironmentAmbience");
  EXPECT_FALSE(source->IsPlaying());
  sound().UnPauseEffect("SpaceEnvironmentAmbience");
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(sound().GetEffectAudioSource("SpaceEnvironmentAmbience"), source);
  sound().StopEffect("SpaceEnvironmentAmbience");
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(world.Logs().Lines().empty());
}

TEST_F(SoundManagerTest, ChannelsAreReusedAndRemadeWhenTheirParentDies) {
  engine::AudioSource* wave = sound().PlayEffect("Wave");
  // Two frames between requests get past the repeat spacing. The five repeats and the first play
  // make the 6 plays counted below, all on one child object.
  for (int i = 0; i < 5; ++i) {
    world.RunFrames(2);
    EXPECT_EQ(sound().PlayEffect("Wave"), wave);
  }
  EXPECT_EQ(ChildrenNamed(root().Object(), "AudioSourceEffects-Wave"), 1);
  EXPECT_EQ(capture.Count("Sounds/Effects/Wave"), 6);

  // A channel taken into a node that is destroyed: the next request in the same frame gets a
  // fresh channel, and the old one's teardown at the end of the frame must leave it registered.
  engine::SceneObject& wall = scene().CreateObject("Wall");
  engine::AudioSource* attached = sound().PlayEffect("WallBreak", 1.0f, 1.0f, &wall, 10.0f, false, "", 0.0f);
  ASSERT_NE(attached, nullptr);
  // Destruction is carried out later, so the wall and the channel under it still exist when the
  // next request comes. The manager must recognise the dying channel and not hand it out.
  scene().Destroy(wall);
  engine::AudioSource* fresh = sound().PlayEffect("WallBreak");
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, attached);
  // Lets the old channel's teardown run and also gets past the spacing, so the request below can
  // play again.
  world.RunFrames(2);
  EXPECT_EQ(sound().GetEffectAudioSource("WallBreak"), fresh);
  EXPECT_EQ(sound().PlayEffect("WallBreak"), fresh);
  // One entry for Wave and one for WallBreak: the replaced channel has left no entry behind.
  EXPECT_EQ(sound().Effects().size(), 2u);
  EXPECT_EQ(capture.Count("Sounds/Effects/WallBreak"), 3);
}

TEST_F(SoundManagerTest, MusicLoopsAtItsVolumeAndFollowsTheSwitch) {
  // With no music started yet, these calls must do nothing, and in particular must not create the
  // source.
  sound().PauseMusic();
  sound().UnPauseMusic();
  sound().CheckStartStopMusic();
  EXPECT_EQ(sound().GetMusicAudiosource(), nullptr);

  sound().PlayMusic("MainTheme");
  engine::AudioSource* music = sound().GetMusicAudiosource();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->Object().Name(), "AudioSourceMusics");
  EXPECT_TRUE(music->IsPlaying());
  ASSERT_EQ(capture.Plays().size(), 1u);
  EXPECT_EQ(capture.Plays()[0].clip, "Sounds/Musics/MainTheme");
  EXPECT_TRUE(capture.Plays()[0].loop);
  EXPECT_FLOAT_EQ(capture.Plays()[0].volume, 0.5f);

  sound().SetMusicVolume(0.4f);
  EXPECT_FLOAT_EQ(sound().GetMusicVolume(), 0.4f);
  // The source plays at half the music volume: 0.4 gives 0.2, just as the first play was captured
  // at 0.5.
  EXPECT_FLOAT_EQ(music->Volume(), 0.2f);

  sound().ToggleMusic();
  EXPECT_FALSE(sound().IsMusicEnabled());
  EXPECT_FALSE(music->IsPlaying());
  // Resuming obeys the player's switch, so code that resumes music after a pause cannot override
  // it.
  sound().UnPauseMusic();  // the player said no
  EXPECT_FALSE(music->IsPlaying());
  sound().ToggleMusic();
  EXPECT_TRUE(music->IsPlaying());

  sound().StopMusic();
  EXPECT_FALSE(music->IsPlaying());
  // Stopping also releases the clip, unlike switching off, after which the toggle could resume the
  // same music.
  EXPECT_FALSE(music->Clip());
}

TEST_F(SoundManagerTest, MusicSwitchedOffMakesNoSource) {
  struct Case {
    const char* what;
    bool configMusic;
    bool playerMusic;
    float playerVolume;
  };
  for (const Case& c : {Case{"configuration off", false, true, 1.0f}, Case{"player switch off", true, false, 1.0f},
                        Case{"player volume 0", true, true, 0.0f}}) {
    SCOPED_TRACE(c.what);
    config().SoundMusic = c.configMusic;
    sound().EnableMusic(c.playerMusic);
    sound().SetMusicVolume(c.playerVolume);
    // Volume 0 counts as off here, although the data manager's own music switch ignores the
    // volume.
    EXPECT_FALSE(sound().CanMusic());
    sound().PlayMusic("MainTheme");
    // The refusal comes before the source is made, so there is none even after PlayMusic with a
    // valid name.
    EXPECT_EQ(sound().GetMusicAudiosource(), nullptr);
    EXPECT_TRUE(capture.Plays().empty());
  }
}

}  // namespace
}  // namespace Orvane::Velmora::testing
