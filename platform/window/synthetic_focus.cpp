/*
 * Queues an SDL focus event stamped with the current GL context's window id, which stays zero when
 * no window is current.
 */
#include "platform/window/synthetic_focus.h"

#include <SDL.h>

namespace engine {

void PostFocusChange(bool focused) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  if (SDL_Window* window = SDL_GL_GetCurrentWindow()) event.window.windowID = SDL_GetWindowID(window);
  SDL_PushEvent(&event);
}

}  // namespace engine
