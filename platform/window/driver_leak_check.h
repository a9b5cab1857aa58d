#pragma once
// How the sanitizer build's leak check lives with the GL driver, which loads modules of its own
// into the process and unloads them when the video system closes. Nothing here does anything in
// a build without the address sanitizer.

namespace engine {

// Runs the leak check now, while the driver is loaded, and keeps it from running again at exit.
// The window host calls it as it closes, before the context and the video system go.
void CheckLeaksWhileTheDriverIsLoaded();

}  // namespace engine
