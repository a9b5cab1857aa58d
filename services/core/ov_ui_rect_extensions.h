#pragma once
// Insets of stretched UI rectangles, and emptying or moving the children of a container.

#include <vector>

#include "platform/scene/scene_object.h"
#include "platform/ui/rect_layout.h"

class OvUiRectExtensions {
 public:
  OvUiRectExtensions() = delete;

  // One inset each, the others unchanged: left = offsetMin.x, right = -offsetMax.x,
  // top = -offsetMax.y, bottom = offsetMin.y.
  static void SetLeft(engine::RectLayout& that, float value);
  static void SetRight(engine::RectLayout& that, float value);
  static void SetTop(engine::RectLayout& that, float value);
  static void SetBottom(engine::RectLayout& that, float value);

  // Every child, last first; with a delay in scaled seconds, once the delay has passed (the
  // wait dies with `that`).
  static void DestroyAllInContainer(engine::RectLayout& that, float delay);
  static void DestroyAllInContainer(engine::RectLayout& that);
  static std::vector<engine::SceneObject*> GetChildren(const engine::RectLayout& that);
  // Every direct child other than `to` goes under `to`.
  static bool ReParentChildren(engine::RectLayout& that, engine::SceneObject& to, bool worldPositionStays);
  // False, with an error line, for an index past the children or a child that is `to` itself.
  static bool ReParentChild(engine::RectLayout& that, engine::SceneObject& to, int index, bool worldPositionStays);
};
