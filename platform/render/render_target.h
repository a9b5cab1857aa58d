#pragma once
// An offscreen surface that textures are drawn into and read back from, and the one surface
// that is active (what draws go to; none means the screen). Code that borrows a surface keeps
// the active one it found and puts it back.

#include <memory>

#include "platform/render/texture.h"

namespace engine {

class RenderTarget {
 public:
  RenderTarget(int width, int height) : surface_(width, height) {}

  int Width() const { return surface_.Width(); }
  int Height() const { return surface_.Height(); }
  // Draws `texture` over the whole surface, stretched to fit (nearest pixel).
  void Draw(const Texture& texture);
  // A texture holding what the surface shows now.
  Texture ReadPixels() const { return surface_; }

  // Null while drawing goes to the screen.
  static RenderTarget* Active();
  static void SetActive(RenderTarget* target);

 private:
  Texture surface_;
};

}  // namespace engine
