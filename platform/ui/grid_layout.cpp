/*
 * Computes anchors, pivot, size and position for each active child that has a RectLayout and
 * overwrites them on every pass, so edits made to those fields elsewhere do not last.
 */
#include "platform/ui/grid_layout.h"

#include <algorithm>

#include "platform/scene/scene_object.h"
#include "platform/ui/rect_layout.h"

namespace engine {

void GridLayout::Arrange() {
  const int perRow = std::max(columns, 1);
  const float rowWidth = static_cast<float>(perRow) * cellSize.x + static_cast<float>(perRow - 1) * spacing.x;
  int index = 0;
  for (int i = 0; i < Object().ChildCount(); ++i) {
    SceneObject& child = Object().Child(i);
    RectLayout* rect = child.GetComponent<RectLayout>();
    // Skipped children do not advance index, so they leave no gap.
    if (!child.ActiveSelf() || !rect) continue;
    const int column = index % perRow;
    const int row = index / perRow;
    rect->anchorMin = rect->anchorMax = glm::vec2(0.5f, 1.0f);
    rect->pivot = glm::vec2(0.5f, 1.0f);
    rect->sizeDelta = cellSize;
    // With 3 columns of 200 and spacing 10, rowWidth is 620 and the columns' x positions are -210,
    // 0 and 210.
    rect->anchoredPosition = {-rowWidth * 0.5f + cellSize.x * 0.5f + static_cast<float>(column) * (cellSize.x + spacing.x),
                              -static_cast<float>(row) * (cellSize.y + spacing.y)};
    ++index;
  }
}

}  // namespace engine
