#pragma once
// The fade of one full-screen power overlay, driven by the overlay's animation: its clip calls
// FadeIn at the start and FadeOut later, so switching the overlay on and rebinding its animator
// flashes it once more. The tint's own alpha, as the template sets it, is the peak.

#include "game/core/ov_behaviour.h"
#include "platform/scene/ref.h"
#include "platform/ui/image.h"

namespace Orvane {

class PowerOverlay : public OVBehaviour {
 public:
  // Seconds of scaled time for each half of the flash.
  float fadeSeconds = 0.4f;

  void FadeIn();
  void FadeOut();

  void Describe(auto& fields) {
    fields.Field("fadeSeconds", fadeSeconds);
    fields.Operation("FadeIn", &PowerOverlay::FadeIn);
    fields.Operation("FadeOut", &PowerOverlay::FadeOut);
  }

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::Image> _image;
  float _peakAlpha = 1.0f;
};

}  // namespace Orvane
