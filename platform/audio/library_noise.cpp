#include "platform/audio/library_noise.h"

#include <dlfcn.h>

#include <cstdlib>

namespace engine {
namespace {

// ALSA's error handler type: file, line, function, error number, then a printf format.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
  // OpenAL Soft loads ALSA itself, by this name; loading it first (and keeping it loaded) gives
  // the library the handler before it says anything. No ALSA on the machine: nothing to quiet.
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!alsa) return;
  const auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set) set(&IgnoreAlsaError);
}

}  // namespace

void QuietAudioLibraries() {
  static const bool quieted = [] {
    if (std::getenv("ALSOFT_LOGLEVEL")) return false;
    // Read by OpenAL Soft when it first initialises: 0 logs nothing.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    QuietAlsa();
    return true;
  }();
  (void)quieted;
}

}  // namespace engine
