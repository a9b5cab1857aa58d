#pragma once
// A value between a minimum and a maximum, set by pressing or dragging along the control's
// rectangle. The optional fill and handle are laid out to show the value: the fill's anchors
// span up to it, the handle's anchors sit on it.

#include "platform/data/enum_range.h"
#include "platform/scene/event.h"
#include "platform/scene/ref.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/selectable.h"

namespace engine {

enum class SliderDirection { LeftToRight, BottomToTop };
constexpr EnumRange FieldRange(SliderDirection) { return EnumRange::Values(0, 1); }

class Slider : public Selectable {
 public:
  float MinValue() const { return _minValue; }
  float MaxValue() const { return _maxValue; }
  void SetRange(float minValue, float maxValue);
  bool WholeNumbers() const { return _wholeNumbers; }
  void SetWholeNumbers(bool whole);

  float Value() const { return _value; }
  // Clamped to the range (and rounded when whole); ValueChanged fires only on a real change.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // 0 at the minimum, 1 at the maximum.
  float NormalizedValue() const;

  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectLayout> fill;
  Ref<RectLayout> handle;
  Event<float> ValueChanged;

  bool TakesDrags() const override { return true; }

  void Describe(auto& fields) {
    DescribeSelectable(fields);
    fields.Field("_minValue", _minValue);
    fields.Field("_maxValue", _maxValue);
    fields.Field("_wholeNumbers", _wholeNumbers);
    fields.Field("_value", _value);
    fields.Field("_direction", direction);
    fields.Field("_fill", fill);
    fields.Field("_handle", handle);
  }

 protected:
  void Awake() override;
  void OnPointerDown(const UiPointer& pointer) override { SetFromPointer(pointer); }
  void OnDrag(const UiPointer& pointer) override { SetFromPointer(pointer); }

 private:
  float Constrain(float value) const;
  void SetFromPointer(const UiPointer& pointer);
  void ShowValue();

  float _minValue = 0.0f;
  float _maxValue = 1.0f;
  bool _wholeNumbers = false;
  float _value = 0.0f;
};

}  // namespace engine
