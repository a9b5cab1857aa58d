#pragma once
// The OpenAL device and context behind AudioDevice (private to platform/audio). It opens the
// output the settings ask for and falls back, step by step, to something that still mixes:
//   the system's default device
//   -> the library's own null output ("No Output"), present when its drivers include it
//   -> a loopback device that this class mixes into nothing at the pace of the engine's real time,
//      because once the library has picked a system driver it never offers the null one in
//      the same process
// The last two are both reported as the null output: nobody hears them, sources still play,
// advance and end. The library's own outputs mix on its thread, at the machine's pace.

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/voice_output.h"
#include "platform/time/real_time_source.h"

namespace engine {

class AlOutput : public VoiceOutput {
 public:
  static constexpr int kLoopbackChannels = 2;

  AlOutput(AudioOutput output, int loopbackRate, const RealTimeSource& time);
  ~AlOutput() override;
  AlOutput(const AlOutput&) = delete;
  AlOutput& operator=(const AlOutput&) = delete;

  // False when not even a loopback device opened: nothing can be mixed.
  bool IsOpen() const override { return context_ != nullptr; }
  const std::string& Name() const override { return name_; }
  bool IsNull() const override { return null_; }
  // The paced null output mixes the real time gone since the last call.
  void Tick() override;
  std::vector<float> Render(double seconds) override;

  unsigned NewBuffer(const AudioClip& clip) override;
  void DeleteBuffer(unsigned buffer) override;
  unsigned NewVoice() override;
  void DeleteVoice(unsigned voice) override;
  void SetBuffer(unsigned voice, unsigned buffer) override;
  void Play(unsigned voice) override;
  void Pause(unsigned voice) override;
  void Stop(unsigned voice) override;
  VoiceState State(unsigned voice) const override;
  float Offset(unsigned voice) const override;
  void SetOffset(unsigned voice, float seconds) override;
  void SetGain(unsigned voice, float gain) override;
  void SetPitch(unsigned voice, float pitch) override;
  void SetLooping(unsigned voice, bool looping) override;
  void SetPosition(unsigned voice, const glm::vec3& position) override;
  VoiceProperties Properties(unsigned voice) const override;

 private:
  bool IsLoopback() const { return render_ != nullptr && !paced_; }
  bool OpenSystem(const char* deviceName);
  bool OpenLoopback();
  bool CreateContext(const ALCint* attributes);

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  std::string name_;
  bool null_ = false;
  // A loopback device standing in for the null output, mixed by Tick instead of by Render.
  bool paced_ = false;
  int loopbackRate_;
  LPALCRENDERSAMPLESSOFT render_ = nullptr;
  const RealTimeSource& time_;
  double lastTick_ = 0.0;
  std::vector<float> discard_;
};

}  // namespace engine
