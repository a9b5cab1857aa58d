#include "platform/audio/library_noise.h"

namespace engine {

// The browser's audio says nothing on the terminal, and nothing is loaded by name.
void QuietAudioLibraries() {}

}  // namespace engine
