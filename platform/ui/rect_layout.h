#pragma once
// Where a UI element sits inside its parent's rectangle. Units are the canvas's reference
// pixels; y grows upwards. The anchors are fractions of the parent's rectangle (0,0 its
// bottom-left corner); when the two anchors differ on an axis the element stretches with the
// parent and the size delta (or the insets) is added to the anchored span. The pivot, a
// fraction of the element's own rectangle, is the point the anchored position places and the
// centre of the node's local scale (the only part of the node's placement the UI uses, so
// scale tweens pop buttons). An element without this component fills its parent.

#include <glm/vec2.hpp>

#include "platform/scene/component.h"
#include "platform/ui/ui_rect.h"

namespace engine {

class RectLayout : public Component {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};  // from the anchors' pivot-weighted point to the pivot
  glm::vec2 sizeDelta{100.0f};       // the size, minus the anchored span

  // Insets from the anchor corners to the element's corners (min: bottom-left, max: top-right;
  // a stretched element 10 units inside its parent has offsetMin (10, 10), offsetMax (-10, -10)).
  glm::vec2 OffsetMin() const { return anchoredPosition - pivot * sizeDelta; }
  glm::vec2 OffsetMax() const { return anchoredPosition + (glm::vec2(1.0f) - pivot) * sizeDelta; }
  void SetOffsets(glm::vec2 offsetMin, glm::vec2 offsetMax);

  // The element's rectangle in the units of a parent whose rectangle is `parent`.
  UiRect Resolve(const UiRect& parent) const;

  void Describe(auto& fields) {
    fields.Field("_anchorMin", anchorMin);
    fields.Field("_anchorMax", anchorMax);
    fields.Field("_pivot", pivot);
    fields.Field("_anchoredPosition", anchoredPosition);
    fields.Field("_sizeDelta", sizeDelta);
  }
};

}  // namespace engine
