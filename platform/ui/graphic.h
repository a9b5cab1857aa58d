#pragma once
// What the drawer paints for an element (an image or a text) and what pointers can hit.

#include <glm/vec4.hpp>

#include "platform/scene/component.h"

namespace engine {

class Graphic : public Component {
 public:
  glm::vec4 color{1.0f};  // linear RGBA; the drawer multiplies alpha by the canvas groups'
  // Whether pointers stop here; a hit goes to the nearest selectable on this object or above.
  bool raycastTarget = true;

 protected:
  void DescribeGraphic(auto& fields) {
    fields.Field("_color", color);
    fields.Field("_raycastTarget", raycastTarget);
  }
};

}  // namespace engine
