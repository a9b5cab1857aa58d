/*
 * Voices and buffers are numbered slots here: a buffer keeps just its clip's length, a voice a
 * state, an offset and its properties. Tick moves the playing voices on by elapsed time, and
 * Advance compares each offset with the buffer's length to loop or end the voice. Play, Pause,
 * Stop and SetOffset change the same fields between ticks. A voice needs its buffer before it can
 * be played or sought.
 */
#include "platform/audio/silent_output.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/scene/log.h"

namespace engine {

SilentOutput::SilentOutput(const RealTimeSource& time)
    : name_(AudioDevice::kNullOutputName), time_(time), lastTick_(time.Now()) {
  log::Info("audio plays into the null output");
}

void SilentOutput::Tick() {
  const double now = time_.Now();
  const double gone = now - lastTick_;
  // lastTick_ stays put on this return, so short frames add up until a whole chunk has gone.
  if (gone < kPacedChunkSeconds) return;
  lastTick_ = now;
  // After a long stall the time past the cap is dropped, not caught up later, since lastTick_ is
  // already now.
  const double seconds = std::min(gone, kMaxPacedSeconds);
  for (Voice& voice : voices_) {
    if (voice.state == VoiceState::Playing) Advance(voice, seconds);
  }
}

void SilentOutput::Advance(Voice& voice, double seconds) {
  const double length = Length(voice);
  voice.offset += seconds * std::max(voice.properties.pitch, 0.0f);
  if (voice.offset < length) return;
  // The remainder keeps a loop in time: at 2.2 s into a 2 s clip it goes on from 0.2 s. A zero
  // length must end instead, as fmod by zero gives NaN.
  if (voice.properties.looping && length > 0) {
    voice.offset = std::fmod(voice.offset, length);
  } else {
    voice.state = VoiceState::Stopped;
    voice.offset = 0;
  }
}

double SilentOutput::Length(const Voice& voice) const {
  return voice.buffer ? buffers_.at(voice.buffer - 1) : 0.0;
}

unsigned SilentOutput::NewBuffer(const AudioClip& clip) {
  const auto free = std::find_if(buffers_.begin(), buffers_.end(), [](double length) { return length < 0; });
  if (free != buffers_.end()) {
    *free = clip.Length();
    return static_cast<unsigned>(free - buffers_.begin()) + 1;
  }
  buffers_.push_back(clip.Length());
  return static_cast<unsigned>(buffers_.size());
}

void SilentOutput::DeleteBuffer(unsigned buffer) { buffers_.at(buffer - 1) = -1; }

unsigned SilentOutput::NewVoice() {
  const auto free = std::find(voiceFree_.begin(), voiceFree_.end(), true);
  if (free != voiceFree_.end()) {
    *free = false;
    const size_t slot = static_cast<size_t>(free - voiceFree_.begin());
    // Clears the state, buffer and properties left by the slot's previous user.
    voices_[slot] = Voice{};
    return static_cast<unsigned>(slot) + 1;
  }
  voices_.emplace_back();
  voiceFree_.push_back(false);
  return static_cast<unsigned>(voices_.size());
}

void SilentOutput::DeleteVoice(unsigned voice) { voiceFree_.at(voice - 1) = true; }

void SilentOutput::SetBuffer(unsigned voice, unsigned buffer) {
  Voice& target = voices_.at(voice - 1);
  target.buffer = buffer;
  target.startOffset = 0;
}

void SilentOutput::Play(unsigned voice) {
  Voice& target = voices_.at(voice - 1);
  // Resuming keeps the offset; a voice already playing falls through and starts again.
  if (target.state == VoiceState::Paused) {
    target.state = VoiceState::Playing;
    return;
  }
  if (!target.buffer) {
    target.state = VoiceState::Stopped;
    return;
  }
  target.state = VoiceState::Playing;
  target.offset = target.startOffset;
  // A seek made while stopped serves one play; the next starts from 0.
  target.startOffset = 0;
}

void SilentOutput::Pause(unsigned voice) {
  Voice& target = voices_.at(voice - 1);
  // Other states are left alone, or Play would resume a voice that had ended.
  if (target.state == VoiceState::Playing) target.state = VoiceState::Paused;
}

void SilentOutput::Stop(unsigned voice) {
  Voice& target = voices_.at(voice - 1);
  target.startOffset = 0;
  if (target.state == VoiceState::Initial) return;
  target.state = VoiceState::Stopped;
  target.offset = 0;
}

float SilentOutput::Offset(unsigned voice) const {
  const Voice& target = voices_.at(voice - 1);
  const bool started = target.state == VoiceState::Playing || target.state == VoiceState::Paused;
  return started ? static_cast<float>(target.offset) : 0.0f;
}

void SilentOutput::SetOffset(unsigned voice, float seconds) {
  Voice& target = voices_.at(voice - 1);
  // Without a buffer the length is 0, so the seek becomes 0.
  const double clamped = std::clamp(static_cast<double>(seconds), 0.0, Length(target));
  if (target.state == VoiceState::Playing || target.state == VoiceState::Paused) {
    target.offset = clamped;
  } else {
    target.startOffset = clamped;
  }
}

}  // namespace engine
