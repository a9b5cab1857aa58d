/*
 * Fits the reference shape into a drawable and maps points back through that fit. Letterbox fills
 * one dimension, derives the other and centres the result. ToReference flips y first, so it needs
 * the same drawable height the viewport was made from.
 */
#include "platform/window/letterbox.h"

#include <algorithm>
#include <cstdint>

namespace engine {

Viewport Letterbox(int drawableWidth, int drawableHeight) {
  if (drawableWidth <= 0 || drawableHeight <= 0) return {};
  // Integer cross-multiplication: a float ratio rounds 416 x 896 one pixel short.
  const int64_t wideBy = int64_t{drawableWidth} * kReferenceHeight - int64_t{drawableHeight} * kReferenceWidth;
  Viewport viewport;
  // A 1000 x 1000 drawable is too wide: height stays 1000, width becomes 464 and x is 268.
  if (wideBy > 0) {
    viewport.height = drawableHeight;
    viewport.width = static_cast<int>(int64_t{drawableHeight} * kReferenceWidth / kReferenceHeight);
  } else {
    viewport.width = drawableWidth;
    viewport.height = static_cast<int>(int64_t{drawableWidth} * kReferenceHeight / kReferenceWidth);
  }
  // A very thin drawable can truncate to 0 here, and ToReference divides by both sizes.
  viewport.width = std::max(viewport.width, 1);
  viewport.height = std::max(viewport.height, 1);
  viewport.x = (drawableWidth - viewport.width) / 2;
  viewport.y = (drawableHeight - viewport.height) / 2;
  return viewport;
}

glm::vec2 ToReference(const Viewport& viewport, int drawableHeight, glm::vec2 point) {
  const float fromBottom = static_cast<float>(drawableHeight) - point.y;
  const glm::vec2 inside(point.x - static_cast<float>(viewport.x), fromBottom - static_cast<float>(viewport.y));
  return inside * glm::vec2(static_cast<float>(kReferenceWidth) / static_cast<float>(viewport.width),
                            static_cast<float>(kReferenceHeight) / static_cast<float>(viewport.height));
}

}  // namespace engine
