#pragma once
// A sound emitter on a scene object. Play sounds its clip on the source's own voice (again
// from the start when it already plays); PlayOneShot fires any clip on a voice of its own, so
// one-shots overlap each other and the clip. Every voice of a source follows the source's
// node, volume, pitch and mute each frame; Pause, UnPause and Stop act on all of them.
// Without an audio device in the scene's services a source plays nothing and says so once.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/data/asset.h"
#include "platform/data/enum_range.h"
#include "platform/scene/component.h"

namespace engine {

class AudioDevice;

// How a 3D source fades with its distance from the listener; past the maximum distance the
// gain stays at its value there. Templates give the mode by number, in this order.
enum class AudioRolloff {
  Logarithmic,  // full up to minDistance, then minDistance / distance: the natural fade
  Linear,       // full up to minDistance, then straight down to 0 at maxDistance
  Custom,       // the source's roll-off curve
};
constexpr EnumRange FieldRange(AudioRolloff) { return EnumRange::Values(0, 2); }

// One point of a custom roll-off curve. Distances are fractions of the source's maximum
// distance (0..1), so one curve serves sources of any reach; the gain is 0..1.
struct RolloffKey {
  float distance = 0;
  float gain = 1;

  void Describe(auto& fields) {
    fields.Field("distance", distance);
    fields.Field("gain", gain);
  }
};

class AudioSource : public Component {
 public:
  const Asset<AudioClip>& Clip() const { return clip_; }
  // A new clip stops the source's own voice (one-shots go on): as the old clip would.
  void SetClip(Asset<AudioClip> clip);
  void SetClip(std::shared_ptr<const AudioClip> clip);

  // 0..1; values outside are clamped.
  float Volume() const { return volume_; }
  void SetVolume(float volume);
  // Playback rate: 1 plays as recorded, 2 an octave up and twice as fast. Kept above 0.
  float Pitch() const { return pitch_; }
  void SetPitch(float pitch);
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  // Plays the clip each time the source becomes active and enabled.
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
  // A muted source keeps playing and advancing, silently.
  bool Mute() const { return mute_; }
  void SetMute(bool mute) { mute_ = mute; }

  // 0 plays flat (no panning, no fade with distance), 1 fully 3D; in between, both mixed.
  float SpatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float blend);
  // World units; the minimum is kept at 0.01 or more, the maximum above it.
  float MinDistance() const { return minDistance_; }
  float MaxDistance() const { return maxDistance_; }
  void SetDistances(float minDistance, float maxDistance);
  AudioRolloff Rolloff() const { return rolloff_; }
  void SetRolloff(AudioRolloff rolloff) { rolloff_ = rolloff; }
  // Keys in ascending distance; an empty curve fades linearly to 0 at the maximum distance.
  const std::vector<RolloffKey>& RolloffCurve() const { return rolloffCurve_; }
  void SetRolloffCurve(std::vector<RolloffKey> keys) { rolloffCurve_ = std::move(keys); }
  // The fully 3D gain (0..1) at `distance` world units from the listener.
  float Attenuation(float distance) const;

  void Play();
  // `volumeScale` multiplies the source's volume for this sound only.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
  void Pause();
  void UnPause();
  void Stop();
  // True while the clip or any one-shot sounds; a paused or finished source is not playing.
  bool IsPlaying() const;
  // Seconds into the clip (0 when it does not play); setting it seeks the playing clip.
  float Time() const;
  void SetTime(float seconds);

  void Describe(auto& fields) {
    fields.Field("clip", clip_);
    fields.Field("volume", volume_);
    fields.Field("pitch", pitch_);
    fields.Field("loop", loop_);
    fields.Field("playOnAwake", playOnAwake_);
    fields.Field("mute", mute_);
    fields.Field("spatialBlend", spatialBlend_);
    fields.Field("minDistance", minDistance_);
    fields.Field("maxDistance", maxDistance_);
    fields.Field("rolloffMode", rolloff_);
    fields.Field("rolloffCurve", rolloffCurve_);
    fields.Operation("Play", &AudioSource::Play);
    fields.Operation("Pause", &AudioSource::Pause);
    fields.Operation("UnPause", &AudioSource::UnPause);
    fields.Operation("Stop", &AudioSource::Stop);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  AudioDevice* Device() const;
  // The same, saying once per source that there is none.
  AudioDevice* DeviceToPlay();

  Asset<AudioClip> clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool playOnAwake_ = true;
  bool mute_ = false;
  float spatialBlend_ = 0;
  float minDistance_ = 1;
  float maxDistance_ = 500;
  AudioRolloff rolloff_ = AudioRolloff::Logarithmic;
  std::vector<RolloffKey> rolloffCurve_;
  bool warnedNoDevice_ = false;
  bool warnedNoClip_ = false;
};

}  // namespace engine
