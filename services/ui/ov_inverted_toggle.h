#pragma once
// An on/off switch whose graphic shows while it is off: a "muted" mark over a speaker, a cross
// over a phone that no longer vibrates.

#include "platform/ui/toggle.h"

namespace Orvane::Velmora {

class OVInvertedToggle : public engine::Toggle {
 public:
  // Hides the graphic for true, shows it for false; nothing without a graphic.
  void InvertGraphic(bool value);

 protected:
  void Awake() override;
  // The base shows the graphic the usual way until the first activation; from then on it is
  // kept inverted.
  void Start() override;
};

}  // namespace Orvane::Velmora
