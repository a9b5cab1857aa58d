#include "platform/window/window_platform.h"

#include <SDL.h>
#include <emscripten/html5.h>

#include <utility>

#include "platform/scene/log.h"
#include "platform/window/window_host.h"

namespace engine {

// A page always has its canvas to draw in; no display variable leads to it.
bool DisplayAvailable() {
  static const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  return started;
}

namespace window_platform {

// The browser calls each frame from its animation frames, at the display's rate, whatever the
// swap interval; asking for one with no loop handed over yet would only log a complaint.
int PacedFramesPerSecond(const WindowOptions& options) {
  if (options.framesPerSecond) log::Info("--fps is not kept in a browser: the display's animation frames pace the game");
  return 0;
}

namespace {

std::function<void(bool)>& VisibilityWatcher() {
  static std::function<void(bool)> watcher;
  return watcher;
}

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  if (VisibilityWatcher()) VisibilityWatcher()(event->hidden != 0);
  return EM_FALSE;  // the browser's own handling goes on
}

}  // namespace

// The page's one visibility callback replaces the video system's, which only queues events that
// a hidden page never gets to read.
void WatchVisibility(std::function<void(bool hidden)> changed) {
  VisibilityWatcher() = std::move(changed);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, VisibilityWatcher() ? &OnVisibilityChange : nullptr);
}

}  // namespace window_platform
}  // namespace engine
