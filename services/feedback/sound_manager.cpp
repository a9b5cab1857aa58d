/*
 * Plays named effects on reusable channels and one music track on a source of its own. The
 * PlayEffect overloads pack their arguments into a setup and go through Play, which clears dead
 * channels, checks the switches, finds the clip, then reuses or creates a channel and starts it.
 * `_effects` maps channel names to channels and is shared by playing, pausing, stopping and
 * teardown. Switches and volumes are read from the services data on each request, not cached.
 * Awake has to run first, since it creates the library that clips are looked up in.
 */
#include "services/feedback/sound_manager.h"

#include <glm/vec3.hpp>

#include "platform/data/instantiate.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/time/clock.h"
#include "services/core/ov_data_manager.h"
#include "services/core/ov_manager.h"

namespace Orvane::Velmora {
namespace {

constexpr std::string_view kEffectNotFound = "[SOUNDMANAGER] EFFECT NOT FOUND ";
constexpr std::string_view kEffectNotLooping = "[SOUNDMANAGER] EFFECT NOT FOUND OR NOT LOOPING ";
constexpr std::string_view kMusicNotFound = "[SOUNDMANAGER] MUSIC NOT FOUND ";
constexpr std::string_view kChannelPrefix = "AudioSourceEffects-";
constexpr const char* kMusicObject = "AudioSourceMusics";

void LogError(std::string_view prefix, std::string_view name) {
  engine::log::Error(std::string(prefix) + std::string(name));
}

std::shared_ptr<const engine::AudioClip> Find(const SoundResourcesManager::Library& library, std::string_view name) {
  const auto found = library.find(std::string(name));
  return found == library.end() ? nullptr : found->second;
}

// An object marked for destruction can still be reached until the end of the frame, so a non-null
// pointer alone does not mean a usable component.
bool Gone(const engine::Component* component) { return !component || component->IsBeingDestroyed(); }

}  // namespace

void SoundManager::Awake() {
  if (OVManager* root = ovManager()) root->SetSoundManager(engine::Ref<SoundManager>(this));
  engine::SceneObject& library = GetScene().CreateObject("SoundResourcesManager", &Object());
  // The library sits on a child object of the manager. Until this is set, every clip lookup ends
  // as "not found".
  _rc = library.AddComponent<SoundResourcesManager>();
  if (!pfSoundElement) {
    engine::log::Warning("[SOUNDMANAGER] no pfSoundElement template; effect channels are plain 2D sources",
                         Object().Name());
  }
}

engine::AudioSource* SoundManager::PlayEffect(std::string_view soundName, float volume, float pitch,
                                              engine::SceneObject* spacialParent, float spacialMaxDistance, bool loop,
                                              std::string key, float delta) {
  // The braces fill SoundEffectSetup in the order its fields are declared: delta, key, volume,
  // pitch, loop, parent, distance. Reordering the fields means changing each of these calls.
  return Play(soundName, {delta, std::move(key), volume, pitch, loop, spacialParent, spacialMaxDistance});
}

engine::AudioSource* SoundManager::PlayEffect(std::string_view soundName, float volume, std::string key, float delta) {
  return Play(soundName, {delta, std::move(key), volume, 1, false, nullptr, 10});
}

engine::AudioSource* SoundManager::PlayEffect(std::string_view soundName, float volume, float pitch, std::string key,
                                              float delta) {
  return Play(soundName, {delta, std::move(key), volume, pitch, false, nullptr, 10});
}

// Returns null without touching a channel when effects are off or the clip is unknown. Dead
// channels are cleared first, so the lookup below finds either a live channel or none.
engine::AudioSource* SoundManager::Play(std::string_view soundName, const SoundEffectSetup& setup) {
  DropDeadChannels();
  if (!CanEffects()) return nullptr;
  const std::shared_ptr<const engine::AudioClip> clip = _rc ? Find(_rc->effects, soundName) : nullptr;
  if (!clip) {
    LogError(kEffectNotFound, soundName);
    return nullptr;
  }

  // "DoorPassed" with key "2" gives "DoorPassed2", the name that StopEffect, PauseEffect and
  // GetEffectAudioSource expect. Different keys let the same sound overlap on separate channels.
  const std::string channelName = std::string(soundName) + setup.key;
  const double now = Now();
  SoundElement* channel = Channel(channelName);
  // With a delta of 0.03, a start at 10.00 sets `time` to 10.03: a request at 10.02 is dropped,
  // one at 10.04 plays. A dropped request does not push the time further back.
  if (channel && now < channel->time) return nullptr;
  if (!channel) channel = CreateChannel(soundName, channelName);
  if (!channel) return nullptr;
  channel->time = now + setup.delta;

  engine::AudioSource* playing = channel->audioSource.Get();
  if (!playing) return nullptr;
  engine::AudioSource& source = *playing;
  // The requested volume is scaled by the player's: 0.5 at a setting of 0.8 plays at 0.4. It is
  // computed at the start only, so a later change of the setting reaches the channel with its next
  // play.
  source.SetVolume(setup.volume * GetEffectsVolume());
  source.SetPitch(setup.pitch);
  if (setup.spacialParent) {
    source.Object().SetParent(setup.spacialParent, engine::Reparent::KeepLocalPlacement);
    // Keeping the local placement carries the channel's old offset over to the new parent; zeroing
    // it makes the sound come from the parent's own position.
    source.Object().Transform().SetLocalPosition(glm::vec3(0.0f));
    source.SetDistances(source.MinDistance(), setup.spacialMaxDistance);
    source.SetSpatialBlend(1);
    source.SetRolloff(engine::AudioRolloff::Custom);
  }
  if (setup.loop) {
    source.SetClip(clip);
    source.SetLoop(true);
    source.Play();
  } else {
    source.PlayOneShot(clip);
  }
  return &source;
}

bool SoundManager::CanEffects() const {
  const OVManager* root = ovManager();
  // The build's switch is tested before the player's settings, so a build without effects does not
  // reach Data() and its warning from here.
  if (!root || !root->ovConfig()->SoundEffect) return false;
  return AreEffectsEnabled() && GetEffectsVolume() > 0;
}

// Null stands both for a name without an entry and for an entry whose element or source is gone.
// The stale entry is left in place; DropDeadChannels removes it.
SoundElement* SoundManager::Channel(std::string_view channelName) const {
  const auto found = _effects.find(channelName);
  if (found == _effects.end()) return nullptr;
  SoundElement* channel = found->second.Get();
  return Gone(channel) || Gone(channel->audioSource.Get()) ? nullptr : channel;
}

// Makes the channel from the template when there is one, otherwise as a bare object with a source
// and an element. It is entered in `_effects` only once it has a source; null means the template
// was unusable.
SoundElement* SoundManager::CreateChannel(std::string_view soundName, const std::string& channelName) {
  engine::SceneObject* copy = nullptr;
  SoundElement* channel = nullptr;
  if (pfSoundElement) {
    copy = &engine::Instantiate(GetScene(), *pfSoundElement, &Object());
    // The element may sit below the template's root or be inactive, so the search covers both.
    channel = copy->GetComponentInChildren<SoundElement>(engine::Search::IncludeInactive);
    if (!channel || !channel->audioSource) {
      engine::log::Error("[SOUNDMANAGER] " + pfSoundElement.Path() + " has no SoundElement with an audio source",
                         Object().Name());
      // Without this, each failed request would leave another unused copy under the manager.
      GetScene().Destroy(*copy);
      return nullptr;
    }
  } else {
    copy = &GetScene().CreateObject("", &Object());
    auto& source = copy->AddComponent<engine::AudioSource>();
    // Keeps the new source silent until Play has given it a volume and a clip.
    source.SetPlayOnAwake(false);
    channel = &copy->AddComponent<SoundElement>();
    channel->audioSource = source;
  }
  copy->SetName(std::string(kChannelPrefix) + std::string(soundName));

  // Only its own entry: by the time a dead channel is torn down (at the end of the frame), a
  // fresh one may already play under the same name.
  channel->onTeardownAction = [self = engine::Ref<SoundManager>(this), mine = engine::Ref<SoundElement>(channel),
                               channelName] {
    // The callback holds references rather than raw pointers because the manager may be destroyed
    // before its channels, for instance when a channel was moved under another node.
    SoundManager* manager = self.Get();
    if (!manager) return;
    // Looked up again by name: the entry may have been erased or replaced since the channel was
    // made, so a stored iterator could be invalid.
    const auto found = manager->_effects.find(channelName);
    if (found != manager->_effects.end() && found->second == mine) manager->_effects.erase(found);
  };
  // Overwrites a stale entry of the same name, if there is one.
  _effects[channelName] = channel;
  return channel;
}

void SoundManager::DropDeadChannels() {
  for (auto entry = _effects.begin(); entry != _effects.end();) {
    SoundElement* channel = entry->second.Get();
    if (!Gone(channel) && !Gone(channel->audioSource.Get())) {
      ++entry;
      continue;
    }
    // A channel that lost only its source would otherwise stay in the scene for good.
    if (!Gone(channel)) GetScene().Destroy(channel->Object());
    // Erasing from a map invalidates only the erased iterator, and the call returns the next one,
    // so the walk goes on from there. The channel's own teardown callback later finds no matching
    // entry and does nothing.
    entry = _effects.erase(entry);
  }
}

void SoundManager::PauseEffect(std::string_view channelName) {
  if (engine::AudioSource* source = LoopingSource(channelName)) source->Pause();
}

void SoundManager::UnPauseEffect(std::string_view channelName) {
  if (engine::AudioSource* source = LoopingSource(channelName)) source->UnPause();
}

engine::AudioSource* SoundManager::LoopingSource(std::string_view channelName) {
  // A name that never had a channel is not worth a line: callers pause what may not have played.
  if (!_effects.contains(channelName)) return nullptr;
  SoundElement* channel = Channel(channelName);
  engine::AudioSource* source = channel ? channel->audioSource.Get() : nullptr;
  // The channel is known by now, so the error means that it is dead or was not set to loop.
  if (!source || !source->Loop()) {
    LogError(kEffectNotLooping, channelName);
    return nullptr;
  }
  return source;
}

void SoundManager::StopEffect(std::string_view channelName) {
  // Works on looping and single sounds alike, and logs an unknown name, unlike pausing. The
  // channel stays in `_effects` for the next play.
  if (engine::AudioSource* source = GetEffectAudioSource(channelName)) source->Stop();
}

engine::AudioSource* SoundManager::GetEffectAudioSource(std::string_view channelName) {
  SoundElement* channel = Channel(channelName);
  if (!channel) {
    LogError(kEffectNotFound, channelName);
    return nullptr;
  }
  return channel->audioSource.Get();
}

std::shared_ptr<const engine::AudioClip> SoundManager::GetEffectAudioClip(std::string_view soundName) {
  // A missing library and a name that it does not hold both give null and the same error line.
  auto clip = _rc ? Find(_rc->effects, soundName) : nullptr;
  if (!clip) LogError(kEffectNotFound, soundName);
  return clip;
}

std::shared_ptr<const engine::AudioClip> SoundManager::GetMusicAudioClip(std::string_view soundName) {
  auto clip = _rc ? Find(_rc->musics, soundName) : nullptr;
  if (!clip) LogError(kMusicNotFound, soundName);
  return clip;
}

bool SoundManager::AreEffectsEnabled() const {
  const OVDataManager* data = Data();
  return data && data->GetSoundEffect();
}

float SoundManager::GetEffectsVolume() const {
  const OVDataManager* data = Data();
  // Zero without data also makes CanEffects false, so missing settings mean silence.
  return data ? data->GetSoundEffectVolume() : 0.0f;
}

void SoundManager::EnableEffects(bool enable) {
  if (OVDataManager* data = Data()) data->SetSoundEffect(enable);
}

void SoundManager::ToggleEffects() {
  if (OVDataManager* data = Data()) data->ToggleSoundEffect();
}

void SoundManager::SetEffectsVolume(float volume) {
  if (OVDataManager* data = Data()) data->SetSoundEffectVolume(volume);
}

// Does nothing when music is off. The source is created on the first allowed call and reused, so a
// new track replaces the old one instead of playing over it. An unknown name leaves the current
// track as it is.
void SoundManager::PlayMusic(std::string_view musicName, float volume) {
  if (!CanMusic()) return;
  if (!_audioSourceMusics) {
    auto& source = GetScene().CreateObject(kMusicObject, &Object()).AddComponent<engine::AudioSource>();
    source.SetPlayOnAwake(false);
    source.SetLoop(true);
    _audioSourceMusics = source;
  }
  // Has to be set before SetMusicVolume below, which multiplies it by the player's volume.
  _targetMusicVolume = volume;
  const auto clip = _rc ? Find(_rc->musics, musicName) : nullptr;
  if (!clip) {
    LogError(kMusicNotFound, musicName);
    return;
  }
  _audioSourceMusics->SetClip(clip);
  // The negative value applies the volume without storing anything: a track volume of 0.5 at a
  // player's volume of 0.6 gives 0.3.
  SetMusicVolume(-1);
  _audioSourceMusics->Play();
}

void SoundManager::SetMusicVolume(float volume) {
  // Zero counts as a real setting and is stored; only negative values skip this step.
  if (volume >= 0) {
    if (OVDataManager* data = Data()) data->SetSoundMusicVolume(volume);
  }
  if (_audioSourceMusics) _audioSourceMusics->SetVolume(_targetMusicVolume * GetMusicVolume());
}

void SoundManager::PauseMusic() {
  if (_audioSourceMusics) _audioSourceMusics->Pause();
}

void SoundManager::UnPauseMusic() {
  // Resuming checks the switches again, as music may have been turned off while it was paused.
  // Pausing needs no such check.
  if (_audioSourceMusics && CanMusic()) _audioSourceMusics->UnPause();
}

void SoundManager::StopMusic() {
  // Taking the clip away leaves UnPauseMusic no track to resume. The source itself is kept for the
  // next PlayMusic.
  if (_audioSourceMusics) _audioSourceMusics->SetClip(std::shared_ptr<const engine::AudioClip>());
}

void SoundManager::CheckStartStopMusic() {
  // Before the first PlayMusic there is nothing to pause or resume, and PlayMusic checks the
  // switch itself.
  if (!_audioSourceMusics) return;
  if (IsMusicEnabled()) {
    _audioSourceMusics->UnPause();
  } else {
    _audioSourceMusics->Pause();
  }
}

void SoundManager::ToggleMusic() {
  if (OVDataManager* data = Data()) data->ToggleSoundMusic();
  // Applied at once, so the toggle is heard on the current track, while EnableMusic only stores
  // the switch.
  CheckStartStopMusic();
}

void SoundManager::EnableMusic(bool enable) {
  if (OVDataManager* data = Data()) data->SetSoundMusic(enable);
}

bool SoundManager::IsMusicEnabled() const {
  const OVDataManager* data = Data();
  return data && data->GetSoundMusic();
}

float SoundManager::GetMusicVolume() const {
  const OVDataManager* data = Data();
  return data ? data->GetSoundMusicVolume() : 0.0f;
}

bool SoundManager::CanMusic() const {
  const OVManager* root = ovManager();
  // As in CanEffects, the build's switch comes first, so the player's data is not asked for when
  // the build has no music.
  if (!root || !root->ovConfig()->SoundMusic) return false;
  return IsMusicEnabled() && GetMusicVolume() > 0;
}

// Every read and write of the player's settings goes through here, and callers treat null as "off"
// or skip the write. The data manager is looked up on each call, so one that appears later is
// picked up.
OVDataManager* SoundManager::Data() const {
  const OVManager* root = ovManager();
  OVDataManager* data = root ? root->dataManager().Get() : nullptr;
  if (!data && !_warnedNoData) {
    // Without the player's settings nothing may play: they could say "off".
    engine::log::Warning("[SOUNDMANAGER] no services data manager; sound and music stay off", Object().Name());
    // Limits the warning to one per manager, as settings may be read on every request. The flag is
    // mutable because the const getters come through here.
    _warnedNoData = true;
  }
  return data;
}

// Kept in double to match SoundElement::time, which it is compared with.
double SoundManager::Now() const { return engine::ClockOf(GetScene()).Time(); }

}  // namespace Orvane::Velmora
