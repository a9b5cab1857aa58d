#pragma once
// Lays its active children out in rows of equal cells, left to right and top to bottom from
// the top of its rectangle, each row centred: lists that code fills at run time (language
// flags, tool buttons) line up without each entry being placed by hand.

#include <glm/vec2.hpp>

#include "platform/scene/component.h"

namespace engine {

class GridLayout : public Component {
 public:
  glm::vec2 cellSize{200.0f, 100.0f};  // reference pixels
  glm::vec2 spacing{0.0f};
  int columns = 1;

  // Places the children now; also done every frame while the layout is active.
  void Arrange();

  void Describe(auto& fields) {
    fields.Field("_cellSize", cellSize);
    fields.Field("_spacing", spacing);
    fields.Field("_columns", columns);
  }

 protected:
  void OnEnable() override { Arrange(); }
  void Update() override { Arrange(); }
};

}  // namespace engine
