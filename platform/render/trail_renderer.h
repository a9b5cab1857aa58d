#pragma once
// A ribbon behind a moving node: world-space points dropped as the node moves, each kept for
// `time` seconds of scaled game time, advanced by RenderSimulation. Switching emission off
// keeps the points already dropped until they age out.

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/scene/component.h"

namespace engine {

struct TrailPoint {
  glm::vec3 position{0.0f};  // world space
  float age = 0.0f;          // seconds since it was dropped
};

class TrailRenderer : public Component {
 public:
  bool Emitting() const { return _emitting; }
  void SetEmitting(bool emitting) { _emitting = emitting; }
  float Time() const { return _time; }
  void SetTime(float seconds) { _time = seconds; }
  float Width() const { return _width; }
  const glm::vec4& Color() const { return _color; }
  void SetColor(const glm::vec4& color) { _color = color; }

  // Oldest first.
  const std::vector<TrailPoint>& Points() const { return points_; }
  void Clear() { points_.clear(); }

  // Ages and drops old points, then adds the node's position when it has moved far enough.
  void Simulate(float scaledDelta);

  void Describe(auto& fields) {
    fields.Field("_time", _time);
    fields.Field("_width", _width);
    fields.Field("_color", _color);
    fields.Field("_emitting", _emitting);
    fields.Field("_minVertexDistance", _minVertexDistance);
    fields.Operation("Clear", &TrailRenderer::Clear);
  }

 private:
  float _time = 5.0f;              // seconds a point lives
  float _width = 1.0f;             // units
  glm::vec4 _color{1.0f};
  bool _emitting = true;
  float _minVertexDistance = 0.1f; // units the node moves before a new point is dropped

  std::vector<TrailPoint> points_;
};

}  // namespace engine
