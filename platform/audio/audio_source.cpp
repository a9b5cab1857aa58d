/*
 * Keeps a source's playback settings and turns its calls into requests to the scene's AudioDevice,
 * which is looked up afresh on each call, so no device pointer or voice is held here. Play and
 * PlayOneShot both end in the device's Play and differ in the flag and volume scale they pass.
 * Setters clamp what code gives them, and Awake sends values filled in from templates through the
 * same setters. Attenuation depends on the settings alone and relies on those limits for its
 * divisions.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_device.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"

namespace engine {

namespace {

// The output needs a rate above 0; this is over seven octaves down, as low as anyone asks for.
constexpr float kMinPitch = 0.01f;
// Also the smallest gap kept between the minimum and maximum distance.
constexpr float kMinDistance = 0.01f;

bool ByDistance(const RolloffKey& a, const RolloffKey& b) { return a.distance < b.distance; }

}  // namespace

void AudioSource::SetClip(Asset<AudioClip> clip) {
  // Clips are compared by pointer, so giving the current clip again does not interrupt it.
  if (clip.Shared() == clip_.Shared()) return;
  if (AudioDevice* device = Device()) device->Stop(*this, false);
  clip_ = std::move(clip);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  // The path is read before the pointer is moved away below; a null clip gets an empty path.
  std::string path = clip ? clip->Path() : std::string();
  SetClip(Asset<AudioClip>(std::move(path), std::move(clip)));
}

void AudioSource::SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }
void AudioSource::SetPitch(float pitch) { pitch_ = std::max(pitch, kMinPitch); }
void AudioSource::SetSpatialBlend(float blend) { spatialBlend_ = std::clamp(blend, 0.0f, 1.0f); }

void AudioSource::SetDistances(float minDistance, float maxDistance) {
  minDistance_ = std::max(minDistance, kMinDistance);
  // Uses the minimum already corrected above: SetDistances(5, 2) keeps 5 and 5.01, so the linear
  // fade has a range to divide by.
  maxDistance_ = std::max(maxDistance, minDistance_ + kMinDistance);
}

float AudioSource::Attenuation(float distance) const {
  // Capping the distance holds the gain past the maximum: with distances 1 and 500, the
  // logarithmic gain is 0.002 at 500 and at 9000 alike.
  const float reach = std::min(distance, maxDistance_);
  switch (rolloff_) {
    case AudioRolloff::Logarithmic:
      return reach <= minDistance_ ? 1.0f : minDistance_ / reach;
    case AudioRolloff::Linear:
      // With distances 1 and 5, a listener 3 away gets 1 - 2 / 4 = 0.5.
      return 1.0f - std::clamp((reach - minDistance_) / (maxDistance_ - minDistance_), 0.0f, 1.0f);
    case AudioRolloff::Custom:
      break;
  }
  const float x = reach / maxDistance_;
  if (rolloffCurve_.empty()) return 1.0f - x;
  // Nearer than the first key, its gain holds; nothing is extrapolated.
  if (x <= rolloffCurve_.front().distance) return std::clamp(rolloffCurve_.front().gain, 0.0f, 1.0f);
  for (size_t i = 1; i < rolloffCurve_.size(); ++i) {
    const RolloffKey& a = rolloffCurve_[i - 1];
    const RolloffKey& b = rolloffCurve_[i];
    // The first key at or beyond x closes the segment, which is why keys must ascend. Between
    // (0.2, 1) and (0.6, 0.5), x = 0.4 gives t = 0.5 and a gain of 0.75. Two keys at one distance
    // make a step, and x exactly there takes the earlier key's gain.
    if (x > b.distance) continue;
    const float t = b.distance > a.distance ? (x - a.distance) / (b.distance - a.distance) : 1.0f;
    return std::clamp(a.gain + t * (b.gain - a.gain), 0.0f, 1.0f);
  }
  return std::clamp(rolloffCurve_.back().gain, 0.0f, 1.0f);
}

void AudioSource::Play() {
  if (!clip_) {
    if (!warnedNoClip_) log::Warning("AudioSource on " + Object().Name() + " has no clip to play", Object().Name());
    // PlayOneShot shares this flag, so a source warns about a missing clip once, whichever call
    // comes first.
    warnedNoClip_ = true;
    return;
  }
  if (AudioDevice* device = DeviceToPlay()) device->Play(*this, clip_.Shared(), false, 1.0f);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!clip) {
    if (!warnedNoClip_) log::Warning("AudioSource on " + Object().Name() + " was given no clip to play", Object().Name());
    warnedNoClip_ = true;
    return;
  }
  // The scale has no upper limit here; a negative one becomes 0, which is silence.
  if (AudioDevice* device = DeviceToPlay()) device->Play(*this, clip, true, std::max(volumeScale, 0.0f));
}

void AudioSource::Pause() {
  if (AudioDevice* device = Device()) device->Pause(*this, true);
}

void AudioSource::UnPause() {
  if (AudioDevice* device = Device()) device->Pause(*this, false);
}

void AudioSource::Stop() {
  if (AudioDevice* device = Device()) device->Stop(*this, true);
}

bool AudioSource::IsPlaying() const {
  const AudioDevice* device = Device();
  return device && device->IsPlaying(*this);
}

float AudioSource::Time() const {
  const AudioDevice* device = Device();
  return device ? device->Time(*this) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
  if (AudioDevice* device = Device()) device->SetTime(*this, seconds);
}

void AudioSource::Awake() {
  // Template values are checked once here; code goes through the clamping setters.
  std::string problems;
  // Gathers every problem into one comma-separated text, so a bad template gives a single warning
  // per source.
  const auto note = [&](bool bad, const char* what) {
    if (!bad) return;
    if (!problems.empty()) problems += ", ";
    problems += what;
  };
  note(volume_ < 0 || volume_ > 1, "volume outside 0..1");
  note(pitch_ < kMinPitch, "pitch not above 0");
  note(spatialBlend_ < 0 || spatialBlend_ > 1, "spatialBlend outside 0..1");
  note(minDistance_ < kMinDistance || maxDistance_ <= minDistance_, "distances not 0 < minDistance < maxDistance");
  note(!std::is_sorted(rolloffCurve_.begin(), rolloffCurve_.end(), ByDistance), "rolloffCurve keys out of order");
  if (problems.empty()) return;
  log::Warning("AudioSource on " + Object().Name() + ": " + problems + "; corrected", Object().Name());
  SetVolume(volume_);
  SetPitch(pitch_);
  SetSpatialBlend(spatialBlend_);
  SetDistances(minDistance_, maxDistance_);
  // A stable sort keeps keys of equal distance in their given order, and with it the direction of
  // a step. Gains are not checked here because Attenuation clamps them.
  std::stable_sort(rolloffCurve_.begin(), rolloffCurve_.end(), ByDistance);
}

void AudioSource::OnEnable() {
  // playOnAwake_ is true by default, so without the clip test a source meant only for one-shots
  // would warn each time it is first enabled.
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
  if (AudioDevice* device = Device()) device->Stop(*this, true);
}

AudioDevice* AudioSource::Device() const { return GetScene().Services().Find<AudioDevice>(); }

// For calls that start a sound; the others use Device() and stay quiet when there is none.
AudioDevice* AudioSource::DeviceToPlay() {
  AudioDevice* device = Device();
  if (!device && !warnedNoDevice_) {
    log::Warning("no audio device in the scene; " + Object().Name() + " plays nothing", Object().Name());
    warnedNoDevice_ = true;
  }
  return device;
}

}  // namespace engine
