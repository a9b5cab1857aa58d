#pragma once
// What the window host does differently on the desktop (window_platform.cpp) and in the browser
// (window_platform_web.cpp). Private to platform/window; DisplayAvailable, declared with the
// host, is defined beside these.

#include <functional>

namespace engine {

struct WindowOptions;

namespace window_platform {

// The rate the host's loop must hold itself to, after asking the display to pace the swap; 0
// when the display (or the browser's animation frames) paces it or nothing is to be paced. The
// current GL context is the window's.
int PacedFramesPerSecond(const WindowOptions& options);

// Calls `changed(true)` when the application goes out of sight and `changed(false)` when it is
// back, at once, even between frames: a hidden browser tab runs no more frames and a closed one
// none at all, so whatever pausing does (ending and uploading the session) must happen in the
// event itself. An empty function stops the watch. On the desktop focus changes come as window
// events instead, and this watches nothing.
void WatchVisibility(std::function<void(bool hidden)> changed);

}  // namespace window_platform
}  // namespace engine
