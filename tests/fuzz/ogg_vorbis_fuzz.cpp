// Ogg Vorbis sounds as a broken encode or a truncated download may leave them.

#include "platform/audio/ogg_vorbis_clip.h"
#include "tests/fuzz/fuzz_content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::fuzz::FuzzContent content;
  content.Write("Sounds/Fuzz", ".ogg", data, size);
  if (const auto clip = engine::LoadOggVorbisClip(content.GetResources(), "Sounds/Fuzz")) {
    // The sizes the device would be handed must agree with the samples kept.
    const size_t frameBytes = static_cast<size_t>(clip->Channels()) * 2;
    if (clip->Frames() <= 0 || clip->SampleRate() <= 0 ||
        clip->Samples().size() != static_cast<size_t>(clip->Frames()) * frameBytes) {
      __builtin_trap();
    }
  }
  return 0;
}
