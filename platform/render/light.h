#pragma once
// A light for the windowed renderer. Only directional lights exist: the game lights its
// levels with one sun, shining along +Z of this node.

#include <glm/vec4.hpp>

#include "platform/data/enum_range.h"
#include "platform/scene/component.h"

namespace engine {

enum class LightType { Directional };
constexpr EnumRange FieldRange(LightType) { return EnumRange::Values(0, 0); }

class Light : public Component {
 public:
  LightType Type() const { return _type; }
  const glm::vec4& Color() const { return _color; }
  void SetColor(const glm::vec4& color) { _color = color; }
  float Intensity() const { return _intensity; }
  void SetIntensity(float intensity) { _intensity = intensity; }

  void Describe(auto& fields) {
    fields.Field("_type", _type);
    fields.Field("_color", _color);
    fields.Field("_intensity", _intensity);
  }

 private:
  LightType _type = LightType::Directional;
  glm::vec4 _color{1.0f};
  float _intensity = 1.0f;
};

}  // namespace engine
