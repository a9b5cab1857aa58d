/*
 * Fills in one SDL wheel event and queues it, aimed at the window of the current GL context if
 * there is one.
 */
#include "platform/window/synthetic_wheel.h"

#include <cmath>

#include <SDL.h>

namespace engine {

void PostWheel(glm::vec2 windowPoints, glm::vec2 notches) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  if (SDL_Window* window = SDL_GL_GetCurrentWindow()) event.wheel.windowID = SDL_GetWindowID(window);
  event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  // The whole-number fields round, so 0.4 becomes 0 and 0.5 becomes 1; the precise ones keep the
  // fraction.
  event.wheel.x = static_cast<Sint32>(std::lround(notches.x));
  event.wheel.y = static_cast<Sint32>(std::lround(notches.y));
  event.wheel.preciseX = notches.x;
  event.wheel.preciseY = notches.y;
  event.wheel.mouseX = static_cast<Sint32>(std::lround(windowPoints.x));
  event.wheel.mouseY = static_cast<Sint32>(std::lround(windowPoints.y));
  SDL_PushEvent(&event);
}

}  // namespace engine
