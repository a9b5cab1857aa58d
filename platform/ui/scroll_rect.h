#pragma once
// A viewport (this element's rectangle) over a larger content element, moved by dragging or
// by the mouse wheel.
// The content is kept covering the viewport; content smaller than it sits at its top-left.
// No inertia or elastic edges. Positions need the UiSystem service for the screen layout.

#include <glm/vec2.hpp>

#include "platform/scene/ref.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/selectable.h"

namespace engine {

class ScrollRect : public Selectable {
 public:
  Ref<RectLayout> content;
  bool horizontal = false;
  bool vertical = true;

  // Per axis, 0 shows the content's left or bottom edge and 1 its right or top edge; an axis
  // where the content fits reads as left (0) and top (1).
  glm::vec2 NormalizedPosition() const;
  void SetNormalizedPosition(glm::vec2 position);

  bool TakesDrags() const override { return true; }

  // Units of the content's layout one notch of the wheel moves it: about half a row of the
  // lists here, so a turn never skips a row unseen.
  static constexpr float kUnitsPerNotch = 150.0f;
  // The wheel turned by `notches` over the view: away from the user it shows what lies above.
  void Turn(const UiSystem& system, glm::vec2 notches);

  void Describe(auto& fields) {
    DescribeSelectable(fields);
    fields.Field("_content", content);
    fields.Field("_horizontal", horizontal);
    fields.Field("_vertical", vertical);
  }

 protected:
  void OnDrag(const UiPointer& pointer) override;

 private:
  // Moves the content by screen pixels, then back inside the allowed range.
  void MoveContent(const UiSystem& system, glm::vec2 pixels);
  const UiSystem* System() const;
};

}  // namespace engine
