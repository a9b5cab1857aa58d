#include "platform/window/window_platform.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/scene/log.h"
#include "platform/window/window_host.h"

namespace engine {

bool DisplayAvailable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x11 || !*x11) && (!wayland || !*wayland)) return false;
  // The video system stays up once started: the window opened next would otherwise connect to
  // the display a second time, a good part of the time to the first frame.
  static const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  return started;
}

namespace window_platform {

int PacedFramesPerSecond(const WindowOptions& options) {
  if (options.framesPerSecond) {
    SDL_GL_SetSwapInterval(0);
    log::Info(*options.framesPerSecond > 0 ? "frames held to " + std::to_string(*options.framesPerSecond) + " per second"
                                           : std::string("frames not held back"));
    return *options.framesPerSecond;
  }
  if (SDL_GL_SetSwapInterval(1) == 0) return 0;
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(SDL_GL_GetCurrentWindow());
  const int rate = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  log::Info("vsync is not available; frames are held to " + std::to_string(rate) + " per second");
  return rate;
}

void WatchVisibility(std::function<void(bool hidden)>) {}

}  // namespace window_platform
}  // namespace engine
