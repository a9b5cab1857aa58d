/*
 * Keeps the chosen index inside the option list and the caption in step with it, using -1 when
 * there are no options.
 */
#include "platform/ui/dropdown.h"

#include <algorithm>

namespace engine {

void Dropdown::SetOptions(std::vector<std::string> options) {
  _options = std::move(options);
  // Refits the old index silently: 4 becomes 2 when three options remain.
  SetValueWithoutNotify(_value);
}

void Dropdown::SetValue(int index) {
  const int before = _value;
  SetValueWithoutNotify(index);
  // Compares after clamping, so asking for 9 while already on the last option raises no event.
  if (_value != before) ValueChanged.Invoke(_value);
}

void Dropdown::SetValueWithoutNotify(int index) {
  _value = Constrain(index);
  if (Text* shown = caption.Get()) shown->text = ValueText();
}

std::string Dropdown::ValueText() const {
  return _value >= 0 && _value < static_cast<int>(_options.size()) ? _options[static_cast<size_t>(_value)] : std::string();
}

void Dropdown::Show() {
  if (!_options.empty()) open_ = true;
}

UiRect Dropdown::OptionRect(const UiRect& own, int index) {
  const float height = own.Size().y;
  const float top = own.min.y - height * static_cast<float>(index);
  return UiRect{{own.min.x, top - height}, {own.max.x, top}};
}

int Dropdown::Constrain(int index) const {
  if (_options.empty()) return -1;
  return std::clamp(index, 0, static_cast<int>(_options.size()) - 1);
}

void Dropdown::Choose(int index) {
  // Closed first, so ValueChanged listeners find the list shut.
  open_ = false;
  SetValue(index);
}

}  // namespace engine
