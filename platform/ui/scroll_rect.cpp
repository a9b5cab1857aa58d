/*
 * Turns drags, wheel notches and requested positions into one shift in screen pixels, which
 * MoveContent applies to the content and then corrects against the view. Both steps compare the
 * screen rectangles that the UI system reports for the two elements. No scroll position is stored:
 * it lives in the content's anchoredPosition and is worked out again on each read.
 */
#include "platform/ui/scroll_rect.h"

#include "platform/scene/scene.h"
#include "platform/ui/ui_system.h"

namespace engine {

const UiSystem* ScrollRect::System() const { return GetScene().Services().Find<UiSystem>(); }

void ScrollRect::OnDrag(const UiPointer& pointer) {
  const glm::vec2 mask(horizontal ? 1.0f : 0.0f, vertical ? 1.0f : 0.0f);
  if (pointer.system) MoveContent(*pointer.system, pointer.delta * mask);
}

void ScrollRect::Turn(const UiSystem& system, glm::vec2 notches) {
  const RectLayout* moved = content.Get();
  if (!moved) return;
  // The content moves against the wheel: turned right, the view shows what lies to the right.
  const glm::vec2 units(horizontal ? -notches.x : 0.0f, vertical ? -notches.y : 0.0f);
  // Scaled to pixels because MoveContent divides by the same factor, so a notch stays 150 units on
  // every screen.
  MoveContent(system, units * kUnitsPerNotch * system.PixelsPerUnit(moved->Object()));
}

void ScrollRect::MoveContent(const UiSystem& system, glm::vec2 pixels) {
  RectLayout* moved = content.Get();
  if (!moved) return;
  const glm::vec2 perUnit = system.PixelsPerUnit(moved->Object());
  moved->anchoredPosition += pixels / perUnit;
  // Measured after the shift, so the correction covers any overshoot.
  const UiRect view = system.ScreenRect(Object());
  const UiRect shown = system.ScreenRect(moved->Object());
  glm::vec2 correction(0.0f);
  for (int axis = 0; axis < 2; ++axis) {
    if (shown.Size()[axis] <= view.Size()[axis]) {
      // Fits: pinned to the left (x) or the top (y), where lists start.
      correction[axis] = axis == 0 ? view.min.x - shown.min.x : view.max.y - shown.max.y;
    } else if (shown.min[axis] > view.min[axis]) {
      // A view from 0 to 100 with content from 20 to 320 gives -20, closing the gap.
      correction[axis] = view.min[axis] - shown.min[axis];
    } else if (shown.max[axis] < view.max[axis]) {
      correction[axis] = view.max[axis] - shown.max[axis];
    }
  }
  moved->anchoredPosition += correction / perUnit;
}

glm::vec2 ScrollRect::NormalizedPosition() const {
  const UiSystem* system = System();
  const RectLayout* moved = content.Get();
  if (!system || !moved) return {0.0f, 1.0f};
  const UiRect view = system->ScreenRect(Object());
  const UiRect shown = system->ScreenRect(moved->Object());
  glm::vec2 position(0.0f, 1.0f);
  for (int axis = 0; axis < 2; ++axis) {
    const float range = shown.Size()[axis] - view.Size()[axis];
    // With a view from 0 to 100 and content from -50 to 250, range is 200 and this gives 0.25.
    if (range > 0.0f) position[axis] = (view.min[axis] - shown.min[axis]) / range;
  }
  return position;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 position) {
  const UiSystem* system = System();
  const RectLayout* moved = content.Get();
  if (!system || !moved) return;
  const UiRect view = system->ScreenRect(Object());
  const UiRect shown = system->ScreenRect(moved->Object());
  glm::vec2 pixels(0.0f);
  for (int axis = 0; axis < 2; ++axis) {
    const float range = shown.Size()[axis] - view.Size()[axis];
    if (range > 0.0f) pixels[axis] = (view.min[axis] - position[axis] * range) - shown.min[axis];
  }
  // Positions outside 0 to 1 end at the nearest edge through the correction there.
  MoveContent(*system, pixels);
}

}  // namespace engine
