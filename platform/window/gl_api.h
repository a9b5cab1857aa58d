#pragma once
// The GL functions of platform/window. On the desktop libepoxy loads them from whichever driver
// gave the context, desktop GL or ES; in the browser WebGL2 is OpenGL ES 3.0, whose functions
// the web build links directly. Only OpenGL ES 3.0's calls may be used outside the desktop's
// own files, so that one code draws on both.

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine {

// Whether the current context is desktop GL (otherwise OpenGL ES or WebGL2).
bool DesktopGlContext();

}  // namespace engine
