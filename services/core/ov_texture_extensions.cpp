/*
 * Copies textures directly or by way of a temporary render target, and recolours them in place,
 * pixel by pixel.
 */
#include "services/core/ov_texture_extensions.h"

#include <glm/geometric.hpp>

#include "platform/render/render_target.h"

std::shared_ptr<engine::Texture> OvTextureExtensions::Duplicate(const engine::Texture& that) {
  return std::make_shared<engine::Texture>(that);
}

std::shared_ptr<engine::Texture> OvTextureExtensions::DuplicateReadable(const engine::Texture& that) {
  engine::RenderTarget* previous = engine::RenderTarget::Active();
  auto temporary = std::make_unique<engine::RenderTarget>(that.Width(), that.Height());
  engine::RenderTarget::SetActive(temporary.get());
  temporary->Draw(that);
  auto copy = std::make_shared<engine::Texture>(temporary->ReadPixels());
  // Restored before `temporary` is freed at the end of the scope, so the active target never
  // points at a dead object.
  engine::RenderTarget::SetActive(previous);
  return copy;
}

void OvTextureExtensions::ReplaceColor(engine::Texture& that, const glm::vec4& color, const glm::vec4& colorReplace) {
  constexpr float kSameColour = 1e-10f;
  for (int y = 0; y < that.Height(); ++y) {
    for (int x = 0; x < that.Width(); ++x) {
      const glm::vec4 difference = that.GetPixel(x, y) - color;
      // Squared distance over all four components, alpha included: one component off by 1/255
      // gives about 1.5e-5, far above the limit, so that pixel stays.
      if (glm::dot(difference, difference) < kSameColour) that.SetPixel(x, y, colorReplace);
    }
  }
}
