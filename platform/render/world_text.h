#pragma once
// A text label placed in the world (door powers, wall numbers), drawn facing -Z of its node.

#include <string>

#include <glm/vec4.hpp>

#include "platform/data/enum_range.h"
#include "platform/scene/component.h"

namespace engine {

enum class LabelAlignment { Left, Center, Right };
constexpr EnumRange FieldRange(LabelAlignment) { return EnumRange::Values(0, 2); }

class WorldText : public Component {
 public:
  const std::string& Text() const { return _text; }
  void SetText(std::string text) { _text = std::move(text); }
  const glm::vec4& Color() const { return _color; }
  void SetColor(const glm::vec4& color) { _color = color; }
  float FontSize() const { return _fontSize; }
  void SetFontSize(float size) { _fontSize = size; }
  LabelAlignment Alignment() const { return _alignment; }
  void SetAlignment(LabelAlignment alignment) { _alignment = alignment; }

  void Describe(auto& fields) {
    fields.Field("_text", _text);
    fields.Field("_color", _color);
    fields.Field("_fontSize", _fontSize);
    fields.Field("_alignment", _alignment);  // 0 left, 1 centre, 2 right
  }

 private:
  std::string _text;
  glm::vec4 _color{1.0f};
  float _fontSize = 1.0f;  // world units per line
  LabelAlignment _alignment = LabelAlignment::Center;
};

}  // namespace engine
