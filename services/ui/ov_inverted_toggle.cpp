/*
 * Makes a toggle's graphic visible when off and transparent when on, through its alpha.
 */
#include "services/ui/ov_inverted_toggle.h"

namespace Orvane::Velmora {

void OVInvertedToggle::InvertGraphic(bool value) {
  if (engine::Graphic* shown = graphic.Get()) shown->color.a = value ? 0.0f : 1.0f;
}

void OVInvertedToggle::Awake() {
  engine::Toggle::Awake();
  ValueChanged.Add(*this, [this](bool value) { InvertGraphic(value); });
}

void OVInvertedToggle::Start() {
  engine::Toggle::Start();
  // Applies the initial state, which may never raise ValueChanged.
  InvertGraphic(IsOn());
}

}  // namespace Orvane::Velmora
