#pragma once
// A rectangle of a texture with a pivot, the unit images are cut from.

#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/render/texture.h"

namespace engine {

struct Sprite {
  std::shared_ptr<const Texture> texture;
  glm::vec4 rect{0.0f};  // x, y, width, height in the texture's pixels
  glm::vec2 pivot{0.5f};  // 0..1 of the rectangle, from its bottom left
};

}  // namespace engine
