#pragma once
// Copies of sprites over textures of their own.

#include "platform/render/sprite.h"

class OvSpriteExtensions {
 public:
  OvSpriteExtensions() = delete;

  // A sprite over a copy of the whole texture of `that` (not only its rectangle), pivot at the
  // centre.
  static engine::Sprite Duplicate(const engine::Sprite& that);
};
