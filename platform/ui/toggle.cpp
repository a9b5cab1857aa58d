/*
 * Ignores a set to the current value; otherwise stores it, updates the graphic's alpha and then
 * tells listeners.
 */
#include "platform/ui/toggle.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
  if (on == _isOn) return;
  SetIsOnWithoutNotify(on);
  ValueChanged.Invoke(_isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  _isOn = on;
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (Graphic* shown = graphic.Get()) shown->color.a = _isOn ? 1.0f : 0.0f;
}

}  // namespace engine
