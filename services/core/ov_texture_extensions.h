#pragma once
// Copies and recolouring of textures. Each copy is a new texture of its own: changing it
// leaves the original, and whatever shows the original, as it was.

#include <memory>

#include <glm/vec4.hpp>

#include "platform/render/texture.h"

class OvTextureExtensions {
 public:
  OvTextureExtensions() = delete;

  // The same size and pixels.
  static std::shared_ptr<engine::Texture> Duplicate(const engine::Texture& that);
  // A copy made by drawing `that` into a temporary render target of its size and reading it
  // back, as a texture that is not readable itself must be copied; the render target active
  // before is active again afterwards.
  static std::shared_ptr<engine::Texture> DuplicateReadable(const engine::Texture& that);
  // Every pixel equal to `color` (squared difference below 1e-10) becomes `colorReplace`.
  static void ReplaceColor(engine::Texture& that, const glm::vec4& color, const glm::vec4& colorReplace);
};
