#pragma once
// An axis-aligned rectangle. On screen: pixels, origin at the bottom-left corner, y up (the
// pointer events' space).

#include <glm/vec2.hpp>

namespace engine {

struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  glm::vec2 Size() const { return max - min; }
  glm::vec2 Center() const { return (min + max) * 0.5f; }
  // Edges included, so a touch on the border of two buttons still hits one of them.
  bool Contains(glm::vec2 point) const {
    return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
  }
  bool operator==(const UiRect&) const = default;
};

}  // namespace engine
