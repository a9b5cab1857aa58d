/*
 * Builds a sprite that no longer shares its texture with the source; without a texture the result
 * is a default sprite.
 */
#include "services/core/ov_sprite_extensions.h"

#include "services/core/ov_texture_extensions.h"

engine::Sprite OvSpriteExtensions::Duplicate(const engine::Sprite& that) {
  if (!that.texture) return {};
  engine::Sprite copy;
  copy.texture = OvTextureExtensions::Duplicate(*that.texture);
  // The source rectangle is dropped: a 64x32 texture gives (0, 0, 64, 32).
  copy.rect = glm::vec4(0.0f, 0.0f, static_cast<float>(copy.texture->Width()), static_cast<float>(copy.texture->Height()));
  copy.pivot = glm::vec2(0.5f);
  return copy;
}
