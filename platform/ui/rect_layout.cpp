/*
 * Converts between corner insets and the stored pivot position and size delta, and resolves them
 * against a parent.
 */
#include "platform/ui/rect_layout.h"

namespace engine {

void RectLayout::SetOffsets(glm::vec2 offsetMin, glm::vec2 offsetMax) {
  sizeDelta = offsetMax - offsetMin;
  anchoredPosition = offsetMin + pivot * sizeDelta;
}

UiRect RectLayout::Resolve(const UiRect& parent) const {
  const glm::vec2 parentSize = parent.Size();
  const glm::vec2 anchorLow = parent.min + anchorMin * parentSize;
  const glm::vec2 anchorHigh = parent.min + anchorMax * parentSize;
  const glm::vec2 low = anchorLow + OffsetMin();
  // Anchors 0 and 1 in a parent 300 wide with sizeDelta -20 give 10 to 290 at a centred pivot.
  return UiRect{low, low + (anchorHigh - anchorLow) + sizeDelta};
}

}  // namespace engine
