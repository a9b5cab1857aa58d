#pragma once
// Draws a sprite as a unit quad facing -Z of its node, tinted by a colour (effects fade it).

#include <string>

#include <glm/vec4.hpp>

#include "platform/render/renderer.h"

namespace engine {

class SpriteRenderer : public Renderer {
 public:
  // A sprite resource path; empty draws a plain quad of the colour.
  const std::string& SpritePath() const { return _sprite; }
  void SetSprite(std::string path) { _sprite = std::move(path); }
  const glm::vec4& Color() const { return _color; }
  void SetColor(const glm::vec4& color) { _color = color; }

  Bounds WorldBounds() const override { return TransformBounds(Bounds{glm::vec3(0.0f), {0.5f, 0.5f, 0.0f}}); }

  void Describe(auto& fields) {
    fields.Field("_sprite", _sprite);
    fields.Field("_color", _color);
  }

 private:
  std::string _sprite;
  glm::vec4 _color{1.0f};
};

}  // namespace engine
