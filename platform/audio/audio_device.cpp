/*
 * Plays the sounds of scene sources through a limited pool of output voices. Play finds or makes a
 * buffer for the clip, takes a voice, gives it the source's settings and starts it. Update must
 * then run regularly: it lets the output advance, frees voices that ended or lost their source,
 * refreshes the rest and drops buffers of clips nobody holds. Each source has at most one main
 * voice, which pausing, seeking and looping rely on, and may have several one-shots besides.
 * Volume over distance and direction are worked out here, so the output only pans.
 */
#include "platform/audio/audio_device.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/audio/al_output.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/silent_output.h"
#include "platform/scene/log.h"
#include "platform/scene/scene_object.h"

namespace engine {

namespace {

// Our +Z is ahead, the output's is -Z (its listener looks down -Z): one flip on the way in
// and out keeps left and right where they belong.
glm::vec3 ToOutput(const glm::vec3& v) { return {v.x, v.y, -v.z}; }

std::unique_ptr<VoiceOutput> OpenOutput(const AudioDeviceSettings& settings, const RealTimeSource& time) {
  if (settings.output == AudioOutput::Silent) return std::make_unique<SilentOutput>(time);
  return std::make_unique<AlOutput>(settings.output, settings.loopbackRate, time);
}

}  // namespace

// One output source and what it is playing. Voices stay in the pool until the device is destroyed;
// inUse tells whether one is taken.
struct AudioDevice::Voice {
  unsigned source = 0;
  bool inUse = false;
  Ref<AudioSource> owner;
  // Held so that the clip, and with it its buffer, outlives the voice playing it.
  std::shared_ptr<const AudioClip> clip;
  bool oneShot = false;
  float volumeScale = 1;
  uint64_t serial = 0;  // order of starting, to find the oldest one-shot
  // What Apply last gave the output. Each call to it costs a lock and a property update in
  // the library, and most voices hold still from frame to frame.
  struct Applied {
    float gain = 0.0f;
    float pitch = 0.0f;
    bool looping = false;
    glm::vec3 placed{0.0f};
    bool operator==(const Applied&) const = default;
  };
  // Empty until the first Apply, so a new voice is given all its settings. Release leaves it
  // alone, because the output source also keeps its settings when the voice is reused.
  std::optional<Applied> applied;
};

// The raw address is just the lookup key. The weak pointer tells whether the clip is still alive
// without keeping it so.
struct AudioDevice::Buffer {
  const AudioClip* key = nullptr;
  std::weak_ptr<const AudioClip> clip;
  unsigned buffer = 0;  // 0 when the output refused the clip (said once)
};

AudioDevice::AudioDevice(AudioDeviceSettings settings, const RealTimeSource& time)
    : settings_(settings), output_(OpenOutput(settings, time)) {}

AudioDevice::~AudioDevice() {
  if (!output_->IsOpen()) return;
  // Voices go first: OpenAL refuses to delete a buffer that is still attached to a source.
  for (const auto& voice : voices_) output_->DeleteVoice(voice->source);
  for (const Buffer& buffer : buffers_) {
    if (buffer.buffer) output_->DeleteBuffer(buffer.buffer);
  }
}

const std::string& AudioDevice::DeviceName() const { return output_->Name(); }
bool AudioDevice::IsNullOutput() const { return output_->IsNull(); }

void AudioDevice::Update() {
  // Ticking first lets a paced output reach the end of a sound, so that the loop below sees it
  // stopped in this same call.
  output_->Tick();
  if (!output_->IsOpen()) return;
  for (const auto& voice : voices_) {
    if (!voice->inUse) continue;
    // A voice whose source is gone is cut off here, one-shots included. Paused voices are not
    // Stopped and keep their place.
    if (!voice->owner || output_->State(voice->source) == VoiceState::Stopped) {
      Release(*voice);
      // With a voice free again, the next shortage is worth a new warning.
      warnedFull_ = false;
    } else {
      Apply(*voice);
    }
  }
  // Clips dropped from the resource cache and no longer played give their buffers back.
  std::erase_if(buffers_, [this](const Buffer& buffer) {
    // A voice in use holds its clip, so an expired clip has no voice on its buffer. Coming after
    // the loop above, this also catches clips whose last holder was a voice just released.
    if (!buffer.clip.expired()) return false;
    if (buffer.buffer) output_->DeleteBuffer(buffer.buffer);
    return true;
  });
}

std::vector<float> AudioDevice::Render(double seconds) { return output_->Render(seconds); }

int AudioDevice::ActiveVoices() const {
  // Counts paused voices too, and ended ones until Update releases them.
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const auto& voice) { return voice->inUse; }));
}

std::vector<AudioVoiceState> AudioDevice::VoicesOf(const AudioSource& source) const {
  std::vector<AudioVoiceState> states;
  for (const auto& voice : voices_) {
    if (!voice->inUse || voice->owner.Get() != &source) continue;
    AudioVoiceState state;
    state.oneShot = voice->oneShot;
    const VoiceState playState = output_->State(voice->source);
    state.playing = playState == VoiceState::Playing;
    state.paused = playState == VoiceState::Paused;
    const VoiceProperties properties = output_->Properties(voice->source);
    state.gain = properties.gain;
    state.pitch = properties.pitch;
    state.looping = properties.looping;
    // The flip is its own inverse, so the same function leads back to our axes.
    state.direction = ToOutput(properties.position);
    states.push_back(state);
  }
  return states;
}

void AudioDevice::Play(AudioSource& source, const std::shared_ptr<const AudioClip>& clip, bool oneShot,
                       float volumeScale) {
  // Recorded before anything can fail, so the capture also lists plays that find no output, buffer
  // or voice.
  if (capture_) {
    capture_->Record({clip->Path(), source.Object().Name(), source.Volume() * volumeScale, source.Pitch(),
                      !oneShot && source.Loop(), oneShot, source.SpatialBlend(), source.MaxDistance()});
  }
  if (!output_->IsOpen()) return;
  const unsigned buffer = BufferFor(clip);
  if (!buffer) return;
  // A plain play restarts the source's main voice if it has one; a one-shot takes a voice of its
  // own and overlaps what is playing.
  Voice* voice = oneShot ? nullptr : MainVoice(source);
  if (!voice) voice = Acquire();
  if (!voice) return;
  // OpenAL refuses a new buffer on a source that is playing or paused, so the stop must come
  // first.
  output_->Stop(voice->source);
  output_->SetBuffer(voice->source, buffer);
  voice->inUse = true;
  voice->owner = &source;
  voice->clip = clip;
  voice->oneShot = oneShot;
  voice->volumeScale = volumeScale;
  voice->serial = ++plays_;
  // Needs the owner, scale and one-shot flag set above, and comes before the start so that nothing
  // is heard with the settings of the voice's last use.
  Apply(*voice);
  output_->Play(voice->source);
}

void AudioDevice::Pause(const AudioSource& source, bool paused) {
  for (const auto& voice : voices_) {
    if (!voice->inUse || voice->owner.Get() != &source) continue;
    // Playing an OpenAL source that is already playing starts it over, so only paused voices are
    // resumed.
    const VoiceState state = output_->State(voice->source);
    if (paused && state == VoiceState::Playing) output_->Pause(voice->source);
    if (!paused && state == VoiceState::Paused) output_->Play(voice->source);
  }
}

// Without oneShotsToo, one-shots already started ring out.
void AudioDevice::Stop(const AudioSource& source, bool oneShotsToo) {
  for (const auto& voice : voices_) {
    if (voice->inUse && voice->owner.Get() == &source && (oneShotsToo || !voice->oneShot)) Release(*voice);
  }
}

bool AudioDevice::IsPlaying(const AudioSource& source) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const auto& voice) {
    return voice->inUse && voice->owner.Get() == &source && output_->State(voice->source) == VoiceState::Playing;
  });
}

// One-shots have no say here: a source with no main voice is at 0.
float AudioDevice::Time(const AudioSource& source) const {
  const Voice* voice = MainVoice(source);
  return voice ? output_->Offset(voice->source) : 0.0f;
}

void AudioDevice::SetTime(const AudioSource& source, float seconds) {
  if (Voice* voice = MainVoice(source)) {
    // On a 2 s clip, 5 becomes 2 and -1 becomes 0.
    output_->SetOffset(voice->source, std::clamp(seconds, 0.0f, static_cast<float>(voice->clip->Length())));
  }
}

void AudioDevice::SetListener(AudioListener& listener) {
  // The latest listener wins. Setting the current one again warns of nothing.
  if (AudioListener* current = listener_.Get(); current && current != &listener) {
    log::Warning("two audio listeners are active; " + listener.Object().Name() + " is heard instead of " +
                     current->Object().Name(),
                 listener.Object().Name());
  }
  listener_ = &listener;
  warnedNoListener_ = false;
}

void AudioDevice::ClearListener(AudioListener& listener) {
  // A listener that was already replaced must not clear its successor.
  if (listener_.Get() == &listener) listener_ = nullptr;
}

// Tries the cheapest way first: an idle voice, then a new one below the limit, then the oldest
// one-shot. Null means that main voices hold the whole pool, as those are not taken from their
// sources.
AudioDevice::Voice* AudioDevice::Acquire() {
  for (const auto& voice : voices_) {
    if (!voice->inUse) return voice.get();
  }
  if (static_cast<int>(voices_.size()) < settings_.maxVoices) {
    // When the output refuses another source, the search goes on to the one-shots as if the limit
    // were reached.
    if (const unsigned source = output_->NewVoice()) {
      voices_.push_back(std::make_unique<Voice>());
      voices_.back()->source = source;
      return voices_.back().get();
    }
  }
  Voice* oldest = nullptr;
  for (const auto& voice : voices_) {
    // Of one-shots with serials 7, 3 and 9, the one with 3 is taken.
    if (voice->oneShot && (!oldest || voice->serial < oldest->serial)) oldest = voice.get();
  }
  if (oldest) {
    Release(*oldest);
    return oldest;
  }
  if (!warnedFull_) {
    log::Warning("all " + std::to_string(voices_.size()) +
                 " audio voices are taken by playing clips; plays are dropped until one ends");
    warnedFull_ = true;
  }
  return nullptr;
}

AudioDevice::Voice* AudioDevice::MainVoice(const AudioSource& source) const {
  for (const auto& voice : voices_) {
    if (voice->inUse && !voice->oneShot && voice->owner.Get() == &source) return voice.get();
  }
  return nullptr;
}

void AudioDevice::Release(Voice& voice) {
  output_->Stop(voice.source);
  // Detaching the buffer lets it be deleted later; this is done before the clip that keeps it in
  // use is let go.
  output_->SetBuffer(voice.source, 0);
  voice.inUse = false;
  voice.owner = nullptr;
  voice.clip.reset();
}

void AudioDevice::Apply(Voice& voice) {
  const AudioSource* owner = voice.owner.Get();
  if (!owner) return;
  const AudioSource& source = *owner;
  float gain = source.Mute() ? 0.0f : source.Volume() * voice.volumeScale;
  // A flat source stays at zero, right on the listener, and so is not panned.
  glm::vec3 direction{0.0f};
  if (const float blend = source.SpatialBlend(); blend > 0) {
    const glm::vec3 position = source.Object().Transform().Position();
    glm::vec3 offset = position;
    if (const AudioListener* listener = listener_.Get()) {
      const Node& ears = listener->Object().Transform();
      // Undoing the listener's rotation gives the offset along its own axes, so turning the
      // listener moves the sound around it.
      offset = glm::inverse(ears.Rotation()) * (position - ears.Position());
    } else if (!warnedNoListener_) {
      log::Warning("no audio listener is active; 3D sounds are heard from the world origin");
      warnedNoListener_ = true;
    }
    const float distance = glm::length(offset);
    // With a blend of 0.5 and an attenuation of 0.2 the factor is 1 + 0.5 * (0.2 - 1) = 0.6.
    gain *= 1.0f + blend * (source.Attenuation(distance) - 1.0f);
    // A half-3D source pans half way from straight ahead towards where it is.
    const glm::vec3 ahead{0.0f, 0.0f, 1.0f};
    // A source at the listener has no direction, and dividing by its distance would give NaN.
    const glm::vec3 toward = distance > 1e-4f ? offset / distance : ahead;
    const glm::vec3 blended = ahead + blend * (toward - ahead);
    // A half-3D source straight behind blends to exactly zero, which cannot be normalized either,
    // so it is heard from ahead.
    direction = glm::length(blended) > 1e-4f ? glm::normalize(blended) : ahead;
  }
  const Voice::Applied next{gain, source.Pitch(), !voice.oneShot && source.Loop(), ToOutput(direction)};
  const std::optional<Voice::Applied> last = voice.applied;
  voice.applied = next;
  // For a voice that holds still, this ends the work without a call to the output.
  if (last == next) return;
  if (!last || last->gain != next.gain) output_->SetGain(voice.source, next.gain);
  if (!last || last->pitch != next.pitch) output_->SetPitch(voice.source, next.pitch);
  if (!last || last->looping != next.looping) output_->SetLooping(voice.source, next.looping);
  if (!last || last->placed != next.placed) output_->SetPosition(voice.source, next.placed);
}

unsigned AudioDevice::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
  for (auto it = buffers_.begin(); it != buffers_.end(); ++it) {
    if (it->key != clip.get()) continue;
    // May be 0 for a clip refused earlier; remembering that keeps it from being tried and logged
    // at every play.
    if (!it->clip.expired()) return it->buffer;
    // A freed clip's address, reused by a new one: the old buffer is stale.
    if (it->buffer) output_->DeleteBuffer(it->buffer);
    // Erasing invalidates the iterator, so the loop must end here.
    buffers_.erase(it);
    break;
  }
  // For a compressed clip, an output that asks for its samples sets off the decode here, at the
  // first play.
  const unsigned buffer = output_->NewBuffer(*clip);
  if (!buffer) log::Error("audio clip " + clip->Path() + " could not be given to the audio output; it plays silently");
  buffers_.push_back({clip.get(), clip, buffer});
  return buffer;
}

}  // namespace engine
