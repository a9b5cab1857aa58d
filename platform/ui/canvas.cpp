#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Canvas::SetMatchWidthOrHeight(float match) { _matchWidthOrHeight = std::clamp(match, 0.0f, 1.0f); }

float Canvas::ScaleFactor(glm::vec2 screenSize) const {
  if (screenSize.x <= 0.0f || screenSize.y <= 0.0f || _referenceResolution.x <= 0.0f || _referenceResolution.y <= 0.0f) {
    return 1.0f;  // no screen yet (or bad data): nothing is visible, any finite scale will do
  }
  // Blended in log space so that match 0.5 on a screen twice as wide and half as high as the
  // reference keeps scale 1, where a linear blend would grow it.
  const float logWidth = std::log2(screenSize.x / _referenceResolution.x);
  const float logHeight = std::log2(screenSize.y / _referenceResolution.y);
  const float match = std::clamp(_matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}  // namespace engine
