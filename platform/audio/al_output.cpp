#include "platform/audio/al_output.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/library_noise.h"
#include "platform/scene/log.h"

namespace engine {

namespace {

// Nobody hears the paced stand-in, so it mixes at the lowest rate the library takes and in
// chunks (kPacedChunkSeconds): sources still advance and end in real time, for a fraction of
// what mixing a frame's worth at a full rate on every frame cost a fast headless run.
constexpr int kPacedRate = 8000;

// Any channel count but 1 is taken as stereo and any depth but 8 as 16 bits, so clips must already
// be in one of these four layouts.
ALenum FormatOf(const AudioClip& clip) {
  if (clip.Channels() == 1) return clip.BitsPerSample() == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  return clip.BitsPerSample() == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

}  // namespace

AlOutput::AlOutput(AudioOutput output, int loopbackRate, const RealTimeSource& time)
    : loopbackRate_(loopbackRate), time_(time) {
  QuietAudioLibraries();
  if (output == AudioOutput::Loopback) {
    if (!OpenLoopback()) log::Error("the loopback audio device could not be opened; sounds are recorded but not mixed");
    return;
  }
  if (output == AudioOutput::Default && OpenSystem(nullptr)) {
    // The library's drivers may be set to the null one alone, making it the default.
    null_ = name_ == AudioDevice::kNullOutputName;
    log::Info(null_ ? std::string("audio plays into the null output") : "audio output: " + name_);
    return;
  }
  // Only offered when the library's driver list names the null driver (ALSOFT_DRIVERS=null).
  bool opened = OpenSystem(AudioDevice::kNullOutputName);
  if (!opened) {
    loopbackRate_ = kPacedRate;
    opened = OpenLoopback();
    if (!opened) {
      loopbackRate_ = loopbackRate;
      opened = OpenLoopback();
    }
    paced_ = opened;
  }
  if (!opened) {
    log::Error("no audio output could be opened, not even the null output; sounds are recorded but not mixed");
    return;
  }
  null_ = true;
  name_ = AudioDevice::kNullOutputName;
  lastTick_ = time_.Now();
  if (output == AudioOutput::Default) {
    log::Warning("no sound device could be opened; audio plays into the null output");
  } else {
    log::Info("audio plays into the null output");
  }
}

AlOutput::~AlOutput() {
  if (context_) {
    // A context must not be current when it is destroyed, and a device cannot be closed while it
    // still has a context, hence this order.
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  if (device_) alcCloseDevice(device_);
}

bool AlOutput::OpenSystem(const char* deviceName) {
  device_ = alcOpenDevice(deviceName);
  if (!device_) return false;
  const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
  // A library without effect slots (the browser's) refuses the attribute, and has no sends to save.
  if (!CreateContext(attributes) && !CreateContext(nullptr)) {
    alcCloseDevice(device_);
    device_ = nullptr;
    return false;
  }
  const ALCenum specifier =
      alcIsExtensionPresent(device_, "ALC_ENUMERATE_ALL_EXT") ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER;
  const ALCchar* name = alcGetString(device_, specifier);
  name_ = name ? name : "";
  return true;
}

bool AlOutput::OpenLoopback() {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported =
      reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !supported || !render_) return false;
  device_ = open(nullptr);
  if (!device_) return false;
  if (!supported(device_, loopbackRate_, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    alcCloseDevice(device_);
    device_ = nullptr;
    return false;
  }
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,        ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,            loopbackRate_,          ALC_MAX_AUXILIARY_SENDS, 0,
                               0};
  if (!CreateContext(attributes)) {
    alcCloseDevice(device_);
    device_ = nullptr;
    return false;
  }
  name_ = "Loopback";
  return true;
}

// Every context asks for no auxiliary sends: nothing here uses effect slots, and each send
// adds its share to the library's fixed table of voice state (0.8 of 8.6 MB). The device stays
// open when the context fails, for another try.
bool AlOutput::CreateContext(const ALCint* attributes) {
  context_ = alcCreateContext(device_, attributes);
  if (!context_ || !alcMakeContextCurrent(context_)) {
    if (context_) alcDestroyContext(context_);
    context_ = nullptr;
    return false;
  }
  // Distance fades are computed by AudioDevice, the same on every output; this one only pans.
  alDistanceModel(AL_NONE);
  alDopplerFactor(0.0f);
  return true;
}

void AlOutput::Tick() {
  if (!paced_) return;
  const double now = time_.Now();
  const double gone = now - lastTick_;
  if (gone < kPacedChunkSeconds) return;
  const double seconds = std::min(gone, kMaxPacedSeconds);
  lastTick_ = now;
  const int frames = static_cast<int>(seconds * loopbackRate_);
  discard_.resize(static_cast<size_t>(frames) * kLoopbackChannels);
  if (frames > 0) render_(device_, discard_.data(), frames);
}

std::vector<float> AlOutput::Render(double seconds) {
  const int frames = static_cast<int>(std::lround(seconds * loopbackRate_));
  // Half a second at a rate of 48000 gives 24000 frames, each with one sample per channel; a
  // closed or non-loopback output, or a length that rounds to no frames, gives an empty result.
  if (!IsOpen() || !IsLoopback() || frames <= 0) return {};
  std::vector<float> samples(static_cast<size_t>(frames) * kLoopbackChannels);
  render_(device_, samples.data(), frames);
  return samples;
}

unsigned AlOutput::NewBuffer(const AudioClip& clip) {
  // The library holds an error until it is read, so an old one is cleared here and cannot be
  // blamed on this buffer.
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() == AL_NO_ERROR) {
    alBufferData(buffer, FormatOf(clip), clip.Samples().data(), static_cast<ALsizei>(clip.Samples().size()),
                 clip.SampleRate());
  }
  // Both failures come out as 0: a failed upload deletes the buffer below, and after a failed
  // generate the error has already been read but buffer is still 0.
  if (alGetError() == AL_NO_ERROR) return buffer;
  if (buffer) alDeleteBuffers(1, &buffer);
  return 0;
}

void AlOutput::DeleteBuffer(unsigned buffer) { alDeleteBuffers(1, &buffer); }

unsigned AlOutput::NewVoice() {
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) return 0;
  // Every voice is placed relative to the listener by AudioDevice; the library's listener stays put.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  return source;
}

void AlOutput::DeleteVoice(unsigned voice) {
  alSourceStop(voice);
  alDeleteSources(1, &voice);
}

// The library accepts a new buffer only on a voice that is neither playing nor paused; buffer 0
// detaches the current one.
void AlOutput::SetBuffer(unsigned voice, unsigned buffer) { alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer)); }
void AlOutput::Play(unsigned voice) { alSourcePlay(voice); }
void AlOutput::Pause(unsigned voice) { alSourcePause(voice); }
void AlOutput::Stop(unsigned voice) { alSourceStop(voice); }

VoiceState AlOutput::State(unsigned voice) const {
  // If the query fails the preset value stands, and the voice reads as stopped.
  ALint state = AL_STOPPED;
  alGetSourcei(voice, AL_SOURCE_STATE, &state);
  switch (state) {
    case AL_INITIAL: return VoiceState::Initial;
    case AL_PLAYING: return VoiceState::Playing;
    case AL_PAUSED: return VoiceState::Paused;
    default: return VoiceState::Stopped;
  }
}

float AlOutput::Offset(unsigned voice) const {
  float seconds = 0;
  alGetSourcef(voice, AL_SEC_OFFSET, &seconds);
  return seconds;
}

void AlOutput::SetOffset(unsigned voice, float seconds) { alSourcef(voice, AL_SEC_OFFSET, seconds); }
void AlOutput::SetGain(unsigned voice, float gain) { alSourcef(voice, AL_GAIN, gain); }
void AlOutput::SetPitch(unsigned voice, float pitch) { alSourcef(voice, AL_PITCH, pitch); }
void AlOutput::SetLooping(unsigned voice, bool looping) { alSourcei(voice, AL_LOOPING, looping ? AL_TRUE : AL_FALSE); }
void AlOutput::SetPosition(unsigned voice, const glm::vec3& position) {
  alSource3f(voice, AL_POSITION, position.x, position.y, position.z);
}

// Values are read back from the library rather than from a copy kept here, so they show what the
// voice really holds.
VoiceProperties AlOutput::Properties(unsigned voice) const {
  VoiceProperties properties;
  alGetSourcef(voice, AL_GAIN, &properties.gain);
  alGetSourcef(voice, AL_PITCH, &properties.pitch);
  ALint looping = AL_FALSE;
  alGetSourcei(voice, AL_LOOPING, &looping);
  properties.looping = looping == AL_TRUE;
  alGetSource3f(voice, AL_POSITION, &properties.position.x, &properties.position.y, &properties.position.z);
  return properties;
}

}  // namespace engine
