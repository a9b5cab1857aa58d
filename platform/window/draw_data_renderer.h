#pragma once
// Sends the draw-list library's finished frame (ImDrawData: vertex and index buffers, and per
// command a clip rectangle, a texture and a range of indices) to GL through our own program,
// in the subset desktop GL 3.3 core, GL ES 3.0 and WebGL2 share. It stands where the library's
// OpenGL3 backend stood, which the web build does not have and whose Debian build speaks
// desktop GL alone.
//
// Supports: alpha blending, a scissor per command, vertex colours, a texture per command,
// 16- and 32-bit indices, vertex offsets (large lists with 16-bit indices). Not supported:
// user callbacks (skipped), several viewports.

#include <memory>

#include "platform/window/gl_api.h"

struct ImDrawData;

namespace engine {

class DrawDataRenderer {
 public:
  // Needs a current GL 3.3 core or ES 3.0 context. When the program does not build (logged),
  // Ready() is false and Render draws nothing.
  DrawDataRenderer();
  ~DrawDataRenderer();
  DrawDataRenderer(const DrawDataRenderer&) = delete;
  DrawDataRenderer& operator=(const DrawDataRenderer&) = delete;

  bool Ready() const;

  // Draws `data` over the whole framebuffer, which is its display size times its scale. Commands
  // whose texture is `coverageTexture` read its one channel (GL_R8) as the alpha of white, as the
  // glyph atlas is kept; every other texture is RGBA. Each command sent is one counted draw.
  // Whatever GL state it changes (program, bindings, blending, tests, viewport, scissor) it puts
  // back as it found it, so the scene renderer's next frame starts where it left off.
  void Render(const ImDrawData& data, GLuint coverageTexture);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
