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

  void Describe(auto& fields) {
    DescribeGraphic(fields);
    fields.Field("_text", text);
    fields.Field("_fontSize", fontSize);
    fields.Field("_alignment", alignment);
  }
};

}  // namespace engine
