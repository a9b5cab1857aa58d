#pragma once
// A sprite stretched over the element's rectangle, or a plain colour quad without one. A fill
// method shows only part of it: gauges and countdown rings.

#include <algorithm>
#include <string>

#include "platform/data/enum_range.h"
#include "platform/ui/graphic.h"

namespace engine {

// Horizontal fills from the left, Vertical from the bottom, Radial360 clockwise from the top.
enum class ImageFill { None, Horizontal, Vertical, Radial360 };
constexpr EnumRange FieldRange(ImageFill) { return EnumRange::Values(0, 3); }

class Image : public Graphic {
 public:
  // A sprite resource path ("Sprites/I18n/FR"); empty paints the colour alone.
  std::string sprite;
  ImageFill fillMethod = ImageFill::None;

  float FillAmount() const { return _fillAmount; }
  void SetFillAmount(float amount) { _fillAmount = std::clamp(amount, 0.0f, 1.0f); }

  void Describe(auto& fields) {
    DescribeGraphic(fields);
    fields.Field("_sprite", sprite);
    fields.Field("_fillMethod", fillMethod);
    fields.Field("_fillAmount", _fillAmount);
  }

 private:
  float _fillAmount = 1.0f;
};

}  // namespace engine
