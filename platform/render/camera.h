#pragma once
// The view the windowed renderer draws from: this node's placement, looking along +Z.

#include <cstdint>

#include <glm/vec4.hpp>

#include "platform/scene/component.h"

namespace engine {

class Camera : public Component {
 public:
  float FieldOfView() const { return _fieldOfView; }
  void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
  float NearClip() const { return _near; }
  float FarClip() const { return _far; }
  const glm::vec4& BackgroundColor() const { return _background; }
  // One bit per render layer; the layers whose bit is clear are not drawn.
  uint32_t CullingMask() const { return _cullingMask; }
  void SetCullingMask(uint32_t mask) { _cullingMask = mask; }
  void SetBackgroundColor(const glm::vec4& color) { _background = color; }

  void Describe(auto& fields) {
    fields.Field("_fieldOfView", _fieldOfView);
    fields.Field("_near", _near);
    fields.Field("_far", _far);
    fields.Field("_background", _background);
    fields.Field("_cullingMask", _cullingMask);
  }

 private:
  float _fieldOfView = 60.0f;  // vertical, degrees
  float _near = 0.3f;          // units
  float _far = 1000.0f;        // units
  glm::vec4 _background{0.19f, 0.3f, 0.47f, 1.0f};
  uint32_t _cullingMask = 0xFFFFFFFFu;  // every layer
};

}  // namespace engine
