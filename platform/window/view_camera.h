#pragma once
// The view the scene is drawn from: the first active Camera's node placement (looking along
// +Z, +Y up, +X to the right: the world is left-handed), or a default view of the origin
// when the scene has none. Tests use the same maths to find where an object lands on screen.

#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/window/letterbox.h"

namespace engine {

class Scene;

struct ViewCamera {
  glm::vec3 position{0.0f};
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec4 background{0.0f};
  uint32_t cullingMask = 0xFFFFFFFFu;  // the render layers drawn
  // False for the default view, which draws a sky of its own instead of a background colour.
  bool fromScene = false;

  glm::mat4 ViewProjection() const { return projection * view; }
};

ViewCamera ViewCameraFor(const Scene& scene, float aspect);

// Where a world point lands, in drawable pixels from the top left (the order images are
// stored in); behind the camera gives nothing useful, so callers keep to visible points.
glm::vec2 ProjectToPixels(const ViewCamera& camera, const Viewport& viewport, int drawableHeight,
                          const glm::vec3& world);

}  // namespace engine
