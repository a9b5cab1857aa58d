/*
 * Builds the view and projection matrices for a scene, and maps world points through those same
 * matrices to pixels. ViewCameraFor fills a ViewCamera from a camera or from fixed values.
 * ProjectToPixels takes that result, and matches the picture only if the viewport has the aspect
 * the view was built with.
 */
#include "platform/window/view_camera.h"

#include <algorithm>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/camera.h"
#include "platform/scene/scene.h"

namespace engine {
namespace {

const Camera* FirstActiveCamera(const Scene& scene) {
  for (const Camera* camera : scene.AllComponents<Camera>()) {
    if (camera->IsActiveAndEnabled()) return camera;
  }
  return nullptr;
}

}  // namespace

ViewCamera ViewCameraFor(const Scene& scene, float aspect) {
  ViewCamera view;
  if (const Camera* camera = FirstActiveCamera(scene)) {
    const Node& node = camera->Object().Transform();
    view.position = node.Position();
    // Scale is left out: a scaled camera node still sees the world at its true size.
    const glm::mat4 placement = glm::translate(glm::mat4(1.0f), view.position) * glm::mat4_cast(node.Rotation());
    // Inverting the placement takes world points into camera space: an unrotated camera at z = -10
    // has the origin at z = 10.
    view.view = glm::inverse(placement);
    // Keeps the projection finite: near 0 and far 0 become 0.01 and 0.02.
    const float nearClip = std::max(camera->NearClip(), 0.01f);
    const float farClip = std::max(camera->FarClip(), nearClip + 0.01f);
    view.projection = glm::perspectiveLH_NO(glm::radians(camera->FieldOfView()), aspect, nearClip, farClip);
    view.background = camera->BackgroundColor();
    view.cullingMask = camera->CullingMask();
    view.fromScene = true;
    return view;
  }
  // Above and behind the origin, as a player's camera would sit.
  view.position = glm::vec3(0.0f, 6.0f, -10.0f);
  view.view = glm::lookAtLH(view.position, glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  view.projection = glm::perspectiveLH_NO(glm::radians(60.0f), aspect, 0.3f, 1000.0f);
  view.background = glm::vec4(0.55f, 0.78f, 0.95f, 1.0f);
  return view;
}

glm::vec2 ProjectToPixels(const ViewCamera& camera, const Viewport& viewport, int drawableHeight,
                          const glm::vec3& world) {
  const glm::vec4 clip = camera.ViewProjection() * glm::vec4(world, 1.0f);
  // w is the depth along the view direction: zero in the camera's own plane, negative behind it.
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  // Measured upwards: ndc.y 0.5 with viewport y 100 and height 400 gives 400, which a 600-pixel
  // drawable turns into 200 from the top.
  const float fromBottom = static_cast<float>(viewport.y) + (ndc.y * 0.5f + 0.5f) * static_cast<float>(viewport.height);
  return {static_cast<float>(viewport.x) + (ndc.x * 0.5f + 0.5f) * static_cast<float>(viewport.width),
          static_cast<float>(drawableHeight) - fromBottom};
}

}  // namespace engine
