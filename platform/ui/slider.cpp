/*
 * Turns a pointer position into a value and the value into anchors for the fill and handle.
 * Pointer presses, drags, range changes and the whole-number switch all go through SetValue, so
 * each is constrained, shown and reported alike. Awake does the same for loaded fields, without
 * the event.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/scene/log.h"
#include "platform/scene/scene_object.h"

namespace engine {

void Slider::Awake() {
  // std::clamp needs its low bound not above its high one, so loaded bounds are put in order
  // before Constrain runs.
  if (_maxValue < _minValue) {
    log::Warning("Slider: maximum " + std::to_string(_maxValue) + " is below minimum " + std::to_string(_minValue) +
                     "; swapped",
                 Object().Name());
    std::swap(_minValue, _maxValue);
  }
  _value = Constrain(_value);
  ShowValue();
}

void Slider::SetRange(float minValue, float maxValue) {
  _minValue = std::min(minValue, maxValue);
  _maxValue = std::max(minValue, maxValue);
  // Sets the old value again, so a narrower range pulls it in and reports the change.
  SetValue(_value);
}

void Slider::SetWholeNumbers(bool whole) {
  _wholeNumbers = whole;
  SetValue(_value);
}

void Slider::SetValue(float value) {
  const float before = _value;
  SetValueWithoutNotify(value);
  if (_value != before) ValueChanged.Invoke(_value);
}

void Slider::SetValueWithoutNotify(float value) {
  _value = Constrain(value);
  ShowValue();
}

float Slider::NormalizedValue() const {
  // An empty range would divide by zero.
  if (_maxValue <= _minValue) return 0.0f;
  return (_value - _minValue) / (_maxValue - _minValue);
}

float Slider::Constrain(float value) const {
  if (std::isnan(value)) return _value;  // bad input from a caller keeps the old value
  const float clamped = std::clamp(value, _minValue, _maxValue);
  return _wholeNumbers ? std::round(clamped) : clamped;
}

void Slider::SetFromPointer(const UiPointer& pointer) {
  const int axis = direction == SliderDirection::LeftToRight ? 0 : 1;
  const float length = pointer.rect.Size()[axis];
  if (length <= 0.0f) return;
  // On a rectangle from 100 to 300 a press at 250 gives 0.75; over a range of 0 to 10 that is 7.5,
  // or 8 with whole numbers.
  const float t = std::clamp((pointer.event.position[axis] - pointer.rect.min[axis]) / length, 0.0f, 1.0f);
  SetValue(_minValue + t * (_maxValue - _minValue));
}

void Slider::ShowValue() {
  const int axis = direction == SliderDirection::LeftToRight ? 0 : 1;
  const float t = NormalizedValue();
  if (RectLayout* shown = fill.Get()) {
    // Only the anchors along the slider's direction are written; the other axis keeps its own.
    shown->anchorMin[axis] = 0.0f;
    shown->anchorMax[axis] = t;
  }
  if (RectLayout* knob = handle.Get()) {
    knob->anchorMin[axis] = t;
    knob->anchorMax[axis] = t;
  }
}

}  // namespace engine
