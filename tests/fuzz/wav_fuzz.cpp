// Sound files as a broken export or a truncated download may leave them.

#include "platform/audio/audio_clip.h"
#include "tests/fuzz/fuzz_content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::fuzz::FuzzContent content;
  content.Write("Sounds/Fuzz", ".wav", data, size);
  if (const auto clip = engine::LoadAudioClip(content.GetResources(), "Sounds/Fuzz")) {
    // The sizes the device would be handed must agree with the samples kept.
    if (clip->Frames() < 0 || clip->SampleRate() <= 0) __builtin_trap();
  }
  return 0;
}
