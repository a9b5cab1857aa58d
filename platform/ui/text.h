#pragma once
// A line (or lines) of text inside the element's rectangle. Not a raycast target by default,
// so a label on a button does not shadow it.

#include <string>

#include "platform/data/enum_range.h"
#include "platform/ui/graphic.h"

namespace engine {

enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
constexpr EnumRange FieldRange(TextAlignment) { return EnumRange::Values(0, 8); }

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  std::string text;
  float fontSize = 40.0f;  // reference pixels
  TextAlignment alignment = TextAlignment::MiddleCenter;
  // A rim drawn around the letters, for text over a busy or similar-coloured background (the 3D
  // scene, a button of the text's own colour); none while its alpha is 0.
  glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.0f};

  void Describe(auto& fields) {
    DescribeGraphic(fields);
    fields.Field("_text", text);
    fields.Field("_fontSize", fontSize);
    fields.Field("_alignment", alignment);
    fields.Field("_outlineColor", outlineColor);
  }
};

}  // namespace engine
