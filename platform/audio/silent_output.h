#pragma once
// The null output without the audio library (private to platform/audio): nothing is mixed,
// voices only keep time. A voice advances by its pitch times the engine's real time gone (so
// on frame time it ends after the same frames however fast they run), in the same
// steps as the library's paced null output, and ends, loops, pauses and seeks as a library
// voice does; what it was given reads back unchanged. A headless run that nobody hears
// needs nothing more, and the library's mixer would hold megabytes of voice state for it.

#include <string>
#include <vector>

#include "platform/audio/voice_output.h"
#include "platform/time/real_time_source.h"

namespace engine {

class SilentOutput : public VoiceOutput {
 public:
  explicit SilentOutput(const RealTimeSource& time);

  bool IsOpen() const override { return true; }
  const std::string& Name() const override { return name_; }
  bool IsNull() const override { return true; }
  void Tick() override;
  std::vector<float> Render(double) override { return {}; }

  unsigned NewBuffer(const AudioClip& clip) override;
  void DeleteBuffer(unsigned buffer) override;
  unsigned NewVoice() override;
  void DeleteVoice(unsigned voice) override;
  void SetBuffer(unsigned voice, unsigned buffer) override;
  void Play(unsigned voice) override;
  void Pause(unsigned voice) override;
  void Stop(unsigned voice) override;
  VoiceState State(unsigned voice) const override { return voices_.at(voice - 1).state; }
  float Offset(unsigned voice) const override;
  void SetOffset(unsigned voice, float seconds) override;
  void SetGain(unsigned voice, float gain) override { voices_.at(voice - 1).properties.gain = gain; }
  void SetPitch(unsigned voice, float pitch) override { voices_.at(voice - 1).properties.pitch = pitch; }
  void SetLooping(unsigned voice, bool looping) override { voices_.at(voice - 1).properties.looping = looping; }
  void SetPosition(unsigned voice, const glm::vec3& position) override {
    voices_.at(voice - 1).properties.position = position;
  }
  VoiceProperties Properties(unsigned voice) const override { return voices_.at(voice - 1).properties; }

 private:
  struct Voice {
    VoiceState state = VoiceState::Initial;
    unsigned buffer = 0;
    double offset = 0;
    // Set while stopped: where the next play starts.
    double startOffset = 0;
    VoiceProperties properties;
  };

  void Advance(Voice& voice, double seconds);
  double Length(const Voice& voice) const;

  std::string name_;
  // Handle n is slot n - 1; freed slots are reused.
  std::vector<Voice> voices_;
  std::vector<bool> voiceFree_;
  // Each buffer's length in seconds; a negative length marks a free slot.
  std::vector<double> buffers_;
  const RealTimeSource& time_;
  double lastTick_;
};

}  // namespace engine
