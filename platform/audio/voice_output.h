#pragma once
// What AudioDevice asks of the output behind it (private to platform/audio): buffers made from
// clips, and voices that play one buffer each with a gain, a pitch, a loop flag and a position
// relative to the listener. Handles are never 0: 0 is "none" (no buffer, or a refusal).
// Two outputs implement it: the audio library's (a sound card, its null driver or a loopback
// mix), and a silent one that only keeps time, for runs that nobody listens to.

#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

// A null output keeps its own pace: it catches up with the engine's real time in steps of at least
// kPacedChunkSeconds, and a frame longer than kMaxPacedSeconds (a debugger stop, a hitch) is
// not caught up on, or the next frame would spend its time mixing seconds of silence.
inline constexpr double kPacedChunkSeconds = 0.05;
inline constexpr double kMaxPacedSeconds = 0.25;

enum class VoiceState { Initial, Playing, Paused, Stopped };

// What a voice was last given, read back from the output.
struct VoiceProperties {
  float gain = 1.0f;
  float pitch = 1.0f;
  bool looping = false;
  glm::vec3 position{0.0f};
};

class VoiceOutput {
 public:
  virtual ~VoiceOutput() = default;

  // False when nothing could be opened: plays are then only captured.
  virtual bool IsOpen() const = 0;
  virtual const std::string& Name() const = 0;
  virtual bool IsNull() const = 0;
  // Once per frame: outputs that keep their own pace catch up with the engine's real time.
  virtual void Tick() = 0;
  // Loopback outputs only (empty otherwise): mixes `seconds` and returns them, interleaved stereo.
  virtual std::vector<float> Render(double seconds) = 0;

  virtual unsigned NewBuffer(const AudioClip& clip) = 0;
  virtual void DeleteBuffer(unsigned buffer) = 0;

  virtual unsigned NewVoice() = 0;
  virtual void DeleteVoice(unsigned voice) = 0;
  // Only while the voice is stopped (or new); 0 takes its buffer away.
  virtual void SetBuffer(unsigned voice, unsigned buffer) = 0;
  // From the start (or the offset set while it was stopped); a paused voice resumes.
  virtual void Play(unsigned voice) = 0;
  virtual void Pause(unsigned voice) = 0;
  virtual void Stop(unsigned voice) = 0;
  virtual VoiceState State(unsigned voice) const = 0;
  // Seconds into the buffer; 0 unless playing or paused.
  virtual float Offset(unsigned voice) const = 0;
  virtual void SetOffset(unsigned voice, float seconds) = 0;

  virtual void SetGain(unsigned voice, float gain) = 0;
  virtual void SetPitch(unsigned voice, float pitch) = 0;
  virtual void SetLooping(unsigned voice, bool looping) = 0;
  virtual void SetPosition(unsigned voice, const glm::vec3& position) = 0;
  virtual VoiceProperties Properties(unsigned voice) const = 0;
};

}  // namespace engine
