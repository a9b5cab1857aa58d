/*
 * Reads opacity from the shared material, which needs no copy, and writes colours to each entry of
 * Materials(); replacing materials goes through the shared slots instead.
 */
#include "services/core/ov_renderer_extensions.h"

#include <vector>

float OvRendererExtensions::GetOpacity(const engine::Renderer& that) {
  const engine::Material* material = that.SharedMaterial();
  return material ? material->Color().a : 0.0f;
}

void OvRendererExtensions::SetOpacity(engine::Renderer& that, float a) {
  for (const auto& material : that.Materials()) {
    // Empty slots are skipped. The colour is read first because SetColor takes all four channels
    // and only alpha may change.
    if (!material) continue;
    glm::vec4 color = material->Color();
    color.a = a;
    material->SetColor(color);
  }
}

void OvRendererExtensions::SetColor(engine::Renderer& that, const glm::vec4& color) {
  for (const auto& material : that.Materials()) {
    if (material) material->SetColor(color);
  }
}

void OvRendererExtensions::ChangeAllMaterial(engine::Renderer& that, const std::shared_ptr<const engine::Material>& m) {
  // The slot count stays as it was: three slots receive three pointers to the same material.
  const int slots = that.MaterialCount();
  that.SetSharedMaterials(std::vector<std::shared_ptr<const engine::Material>>(static_cast<size_t>(slots), m));
}
