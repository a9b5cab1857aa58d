#pragma once
// The audio output and its voices: the host's side of audio. The host opens one device at
// start, provides it in the scene's services before any scene loads (sources and listeners
// find it there), calls Update once per frame after LateUpdate and the constraints, and
// withdraws it before destroying it. Game code talks to AudioSource and AudioListener only.
//
// What it supports: clips of 8/16-bit mono/stereo PCM, per-voice gain and pitch, looping,
// flat or 3D panning with a fade by distance computed here (so that the custom roll-off curve
// and the spatial blend behave the same on every output), a cap on voices, a capture of
// every play. Without a sound card it plays into the null output and the game goes on.

#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_capture.h"
#include "platform/scene/ref.h"

namespace engine {

class AudioClip;
class AudioListener;
class AudioSource;
class RealTimeSource;
class VoiceOutput;

enum class AudioOutput {
  Default,   // the system's default device; the null output (one log line) when none opens
  Null,      // nobody hears it, but voices play, advance and end in real time
  Loopback,  // mixed only by Render: tests that must hear the mix, at their own pace
  // The null output without the audio library: voices keep time the same way, nothing is
  // mixed (runs that nobody hears, such as headless ones: no mixer state in memory).
  Silent,
};

struct AudioDeviceSettings {
  AudioOutput output = AudioOutput::Default;
  // Voices sounding at once, one-shots included. A play past the cap cuts the oldest one-shot;
  // when every voice is a source's own clip the play is dropped.
  int maxVoices = 32;
  // Frames per second of the loopback mix.
  int loopbackRate = 44100;
};

// What one voice's output source holds, read back from it (for tests and debug screens).
struct AudioVoiceState {
  bool oneShot = false;
  bool playing = false;
  bool paused = false;
  float gain = 0;
  float pitch = 0;
  bool looping = false;
  // Listener-relative direction the voice pans to (+X right, +Y up, +Z ahead); 0 when flat.
  glm::vec3 direction{0.0f};
};

class AudioDevice {
 public:
  static constexpr const char* kNullOutputName = "No Output";

  // Null outputs that keep their own pace follow `time`, the engine's real time.
  AudioDevice(AudioDeviceSettings settings, const RealTimeSource& time);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // The output opened: the system device's name, kNullOutputName or "Loopback"; empty when
  // nothing could be opened (plays are then only captured).
  const std::string& DeviceName() const;
  bool IsNullOutput() const;

  // Once per frame: frees the voices that finished or whose source is gone, moves every voice
  // to its source's node as heard by the listener, applies volume, pitch, loop and mute.
  void Update();
  // Loopback devices only: mixes `seconds` of sound and returns it, interleaved stereo.
  std::vector<float> Render(double seconds);

  // Every later play is recorded in `capture` until it is detached (null).
  void SetCapture(AudioCapture* capture) { capture_ = capture; }
  int ActiveVoices() const;
  std::vector<AudioVoiceState> VoicesOf(const AudioSource& source) const;

 private:
  friend class AudioSource;
  friend class AudioListener;
  struct Voice;
  struct Buffer;

  void Play(AudioSource& source, const std::shared_ptr<const AudioClip>& clip, bool oneShot, float volumeScale);
  void Pause(const AudioSource& source, bool paused);
  void Stop(const AudioSource& source, bool oneShotsToo);
  bool IsPlaying(const AudioSource& source) const;
  float Time(const AudioSource& source) const;
  void SetTime(const AudioSource& source, float seconds);
  void SetListener(AudioListener& listener);
  void ClearListener(AudioListener& listener);

  Voice* Acquire();
  Voice* MainVoice(const AudioSource& source) const;
  void Release(Voice& voice);
  void Apply(Voice& voice);
  unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);

  AudioDeviceSettings settings_;
  std::unique_ptr<VoiceOutput> output_;
  std::vector<std::unique_ptr<Voice>> voices_;
  std::vector<Buffer> buffers_;
  Ref<AudioListener> listener_;
  AudioCapture* capture_ = nullptr;
  uint64_t plays_ = 0;
  bool warnedFull_ = false;
  bool warnedNoListener_ = false;
};

}  // namespace engine
