#pragma once
// The window losing or regaining the keyboard focus, put in the window system's event queue as
// a window manager would send it: the next frame of an open window reads it like the real thing
// (the game pauses and resumes). For tests and demos that drive a real window.

namespace engine {

void PostFocusChange(bool focused);

}  // namespace engine
