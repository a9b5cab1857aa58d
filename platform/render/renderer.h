#pragma once
// The base of the components that draw a surface (meshes, sprites): its materials and its
// world bounds. Materials come in two views:
//   SharedMaterials()  what the renderer draws with, read without copying anything;
//   Materials()        the renderer's own copies, made on the first call, so that changing
//                      them (a fade, a colour) leaves the shared resource and every other
//                      renderer as they were.
// In classes derived from Renderer, write the type as engine::Material: the accessor below
// has the same name.

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/data/asset.h"
#include "platform/render/material.h"
#include "platform/scene/component.h"

namespace engine {

// An axis-aligned box in world space.
struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};  // half the size along each axis
  glm::vec3 Min() const { return center - extents; }
  glm::vec3 Max() const { return center + extents; }
};

class Renderer : public Component {
 public:
  int MaterialCount() const;
  // Null entries are slots whose material was missing at load.
  std::vector<const engine::Material*> SharedMaterials() const;
  // The first slot's material, or null.
  const engine::Material* SharedMaterial() const;
  // Puts these shared materials in the slots, dropping any own copies.
  void SetSharedMaterials(const std::vector<std::shared_ptr<const engine::Material>>& materials);
  void SetSharedMaterial(std::shared_ptr<const engine::Material> material);

  // The renderer's own copies, one per slot (null where the slot is empty). Held by shared
  // pointer so that a tween can keep a weak one and stop once the renderer is gone.
  const std::vector<std::shared_ptr<engine::Material>>& Materials();
  // The first own copy, or null when the renderer has no material.
  engine::Material* Material();
  // Slot 0 becomes an own copy of `source`.
  void SetMaterial(const engine::Material& source);

  // The box enclosing what this renderer draws, from its mesh and its node's world placement.
  virtual Bounds WorldBounds() const = 0;

 protected:
  template <class Fields>
  void DescribeMaterials(Fields& fields) {
    fields.Field("_materials", shared_);
  }
  // The world box of a local box under this component's node.
  Bounds TransformBounds(const Bounds& local) const;

 private:
  std::vector<Asset<engine::Material>> shared_;
  // Empty until the first write access; then one entry per slot, and the one drawn with.
  std::vector<std::shared_ptr<engine::Material>> own_;
};

}  // namespace engine
