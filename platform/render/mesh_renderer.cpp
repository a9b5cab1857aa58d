/*
 * Derives a shape from the mesh name and world bounds from that shape. Awake clears a name that is
 * neither a primitive nor a valid path, after which the shape is None and the bounds shrink to a
 * point at the node.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/data/content.h"
#include "platform/scene/log.h"
#include "platform/scene/scene_object.h"

namespace engine {

MeshShape MeshShapeOf(const std::string& meshName) {
  if (meshName.empty()) return MeshShape::None;
  // Matching is exact, so "cube" gives File.
  if (meshName == "Cube") return MeshShape::Cube;
  if (meshName == "Sphere") return MeshShape::Sphere;
  if (meshName == "Capsule") return MeshShape::Capsule;
  if (meshName == "Cylinder") return MeshShape::Cylinder;
  if (meshName == "Plane") return MeshShape::Plane;
  if (meshName == "Quad") return MeshShape::Quad;
  return MeshShape::File;
}

Bounds MeshRenderer::WorldBounds() const {
  // Half sizes in local space, so the 10 x 10 plane has 5; the default 0.5 suits the unit shapes.
  glm::vec3 extents(0.5f);
  switch (Shape()) {
    case MeshShape::None: return Bounds{Transform().Position(), glm::vec3(0.0f)};
    case MeshShape::Capsule:
    case MeshShape::Cylinder: extents = {0.5f, 1.0f, 0.5f}; break;
    case MeshShape::Plane: extents = {5.0f, 0.0f, 5.0f}; break;
    case MeshShape::Quad: extents = {0.5f, 0.5f, 0.0f}; break;
    case MeshShape::Cube:
    case MeshShape::Sphere:
    case MeshShape::File: break;
  }
  return TransformBounds(Bounds{glm::vec3(0.0f), extents});
}

void MeshRenderer::Awake() {
  if (Shape() == MeshShape::File && !IsValidResourcePath(_mesh)) {
    log::Error("mesh renderer: \"" + _mesh + "\" is neither a primitive nor a resource path; nothing is drawn",
               Object().Name());
    _mesh.clear();
  }
}

}  // namespace engine
