#pragma once
// The services' sound player. Effects are played by name from the sound library, on pooled
// channels: one audio source per sound name and key, made on first use from the channel
// template and reused, so that a sound asked for every frame does not pile up sources. A
// repeat on the same channel within its spacing (scaled time, so it holds while the game is
// frozen) is dropped. One looping music source has its own volume. Everything honours the
// build's switches (the configuration) and the player's settings (the services data).
//
// Game code reaches it through the services root:
//   if (auto sound = root->soundManager()) sound->PlayEffect("DoorPassed");

#include <concepts>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/data/asset.h"
#include "platform/data/template.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"
#include "services/core/base_manager.h"
#include "services/feedback/sound_element.h"
#include "services/feedback/sound_resources_manager.h"

namespace Orvane::Velmora {

class OVDataManager;

class SoundManager : public BaseManager {
 public:
  static constexpr int kExecutionOrder = -12;
  static constexpr float DEFAULT_DELTA = 0.03f;

  struct SoundEffectSetup {
    float delta = DEFAULT_DELTA;  // seconds of scaled time before the same channel may start again
    std::string key;              // appended to the sound name to make the channel name
    float volume = 1;             // before the player's effects volume
    float pitch = 1;
    bool loop = false;  // loops the clip on the channel instead of firing it once
    // When set, the channel moves under this node and plays fully 3D.
    engine::SceneObject* spacialParent = nullptr;
    float spacialMaxDistance = 10;  // world units
  };

  // Each returns the source that played, or null when nothing did (switched off, unknown
  // name, or a repeat within the spacing). The pointer is good for this frame.
  engine::AudioSource* PlayEffect(std::string_view soundName, float volume, float pitch,
                                  engine::SceneObject* spacialParent, float spacialMaxDistance, bool loop = false,
                                  std::string key = "", float delta = DEFAULT_DELTA);
  engine::AudioSource* PlayEffect(std::string_view soundName, float volume = 1, std::string key = "",
                                  float delta = DEFAULT_DELTA);
  engine::AudioSource* PlayEffect(std::string_view soundName, float volume, float pitch, std::string key = "",
                                  float delta = DEFAULT_DELTA);
  // Only a real bool selects looping: a key given as a string literal would otherwise convert
  // to bool ahead of std::string and loop the sound by accident.
  template <std::same_as<bool> Loop>
  engine::AudioSource* PlayEffect(std::string_view soundName, float volume, float pitch, Loop loop,
                                  std::string key = "", float delta = DEFAULT_DELTA) {
    return Play(soundName, {delta, std::move(key), volume, pitch, loop, nullptr, 10});
  }
  engine::AudioSource* PlayEffect(std::string_view soundName, const SoundEffectSetup& setup) {
    return Play(soundName, setup);
  }

  // `channelName` is the sound name followed by its key. Only looping channels pause.
  void PauseEffect(std::string_view channelName);
  void UnPauseEffect(std::string_view channelName);
  void StopEffect(std::string_view channelName);
  engine::AudioSource* GetEffectAudioSource(std::string_view channelName);
  // The library's clip; null, with the "not found" line, for a name it does not hold.
  std::shared_ptr<const engine::AudioClip> GetEffectAudioClip(std::string_view soundName);
  std::shared_ptr<const engine::AudioClip> GetMusicAudioClip(std::string_view soundName);

  // The player's settings; none of the setters touches a sound already playing.
  bool AreEffectsEnabled() const;
  float GetEffectsVolume() const;
  void EnableEffects(bool enable);
  void ToggleEffects();
  void SetEffectsVolume(float volume);

  void PlayMusic(std::string_view musicName, float volume = 0.5f);
  // A volume of 0 or more is stored as the player's music volume; then the music source (if
  // any) gets the last PlayMusic volume times the stored one. A negative value only re-applies.
  void SetMusicVolume(float volume = -1);
  void PauseMusic();
  void UnPauseMusic();
  void StopMusic();
  engine::AudioSource* GetMusicAudiosource() const { return _audioSourceMusics.Get(); }
  // Resumes the music when the player's music switch is on, pauses it otherwise.
  void CheckStartStopMusic();
  void ToggleMusic();
  // Stores the switch only; CheckStartStopMusic applies it.
  void EnableMusic(bool enable);
  bool IsMusicEnabled() const;
  float GetMusicVolume() const;
  // The build allows music, the player has it on and its volume is above 0.
  bool CanMusic() const;

  // The live channels, by channel name.
  const std::map<std::string, engine::Ref<SoundElement>, std::less<>>& Effects() const { return _effects; }

  void Describe(auto& fields) { fields.Field("pfSoundElement", pfSoundElement); }

  engine::Asset<engine::Template> pfSoundElement;

 protected:
  void Awake() override;

 private:
  engine::AudioSource* Play(std::string_view soundName, const SoundEffectSetup& setup);
  bool CanEffects() const;
  // The channel's live element; null when there is none or its source is gone.
  SoundElement* Channel(std::string_view channelName) const;
  // The channel's source when it loops; logged when the channel is there but cannot pause.
  engine::AudioSource* LoopingSource(std::string_view channelName);
  SoundElement* CreateChannel(std::string_view soundName, const std::string& channelName);
  void DropDeadChannels();
  OVDataManager* Data() const;
  double Now() const;

  engine::Ref<engine::AudioSource> _audioSourceMusics;
  std::map<std::string, engine::Ref<SoundElement>, std::less<>> _effects;
  engine::Ref<SoundResourcesManager> _rc;
  float _targetMusicVolume = 0.5f;
  mutable bool _warnedNoData = false;
};

}  // namespace Orvane::Velmora
