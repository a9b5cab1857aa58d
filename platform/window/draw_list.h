#pragma once
// What one frame draws, gathered from the scene and put in order: opaque surfaces by render
// queue, then everything that blends (transparent materials, sprites, text, particles,
// trails) by queue and from the back to the front, so that a faded obstacle shows what is
// behind it.

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/mesh_renderer.h"

namespace engine {

class Component;
class Material;
class Scene;

// Alpha blending without depth writes: the material says so by its "RenderType" tag, by a
// queue from the transparent one on, or by a colour that is no longer fully opaque.
bool IsTransparent(const Material& material);

enum class DrawKind { Mesh, Sprite, Text, Particles, Trail };

struct DrawItem {
  DrawKind kind = DrawKind::Mesh;
  const Component* component = nullptr;
  MeshShape shape = MeshShape::None;  // meshes only
  glm::mat4 model{1.0f};              // the node's local-to-world placement
  glm::vec4 color{1.0f};              // meshes and sprites: what they are tinted with
  int queue = 0;
  float distance = 0.0f;              // from the camera, for sorting
};

struct DrawList {
  std::vector<DrawItem> opaque;
  std::vector<DrawItem> blended;
};

// Active and enabled components on the layers of `cullingMask` only; meshes that name a model
// file are left to a model loader this host does not have yet.
DrawList CollectDrawList(const Scene& scene, const glm::vec3& cameraPosition, uint32_t cullingMask = 0xFFFFFFFFu);

}  // namespace engine
