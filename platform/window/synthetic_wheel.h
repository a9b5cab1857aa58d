#pragma once
// A turn of the mouse wheel with the mouse at a point of the window, put in the window system's
// event queue as a mouse would send it: the next frame of an open window reads it like the real
// thing. For tests and demos that drive a real window.

#include <glm/vec2.hpp>

namespace engine {

// `windowPoints` from the window's top left; `notches` as WheelEvent counts them.
void PostWheel(glm::vec2 windowPoints, glm::vec2 notches);

}  // namespace engine
