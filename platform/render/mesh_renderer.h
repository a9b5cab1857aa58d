#pragma once
// Draws a mesh with the renderer's materials. The mesh is named: one of the built-in
// primitives ("Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad", sized as unit shapes:
// the plane is 10 x 10, the capsule and cylinder 2 high) or a model's resource path, kept as a
// name for the windowed renderer to load.

#include <string>

#include "platform/render/renderer.h"

namespace engine {

enum class MeshShape { None, Cube, Sphere, Capsule, Cylinder, Plane, Quad, File };

// The shape a mesh name stands for; File for anything that is not a primitive's name.
MeshShape MeshShapeOf(const std::string& meshName);

class MeshRenderer : public Renderer {
 public:
  const std::string& MeshName() const { return _mesh; }
  void SetMesh(std::string meshName) { _mesh = std::move(meshName); }
  MeshShape Shape() const { return MeshShapeOf(_mesh); }

  // A model file's bounds are not known here yet: it counts as a unit cube.
  Bounds WorldBounds() const override;

  void Describe(auto& fields) {
    fields.Field("_mesh", _mesh);
    DescribeMaterials(fields);
  }

 protected:
  void Awake() override;

 private:
  std::string _mesh;
};

}  // namespace engine
