#include "platform/render/render_target.h"

namespace engine {
namespace {

// Rendering runs on the main thread only, as the rest of the engine.
RenderTarget* active = nullptr;

}  // namespace

void RenderTarget::Draw(const Texture& texture) {
  if (texture.Width() == 0 || texture.Height() == 0) return;
  for (int y = 0; y < Height(); ++y) {
    const int fromY = y * texture.Height() / Height();
    for (int x = 0; x < Width(); ++x) surface_.SetPixel(x, y, texture.GetPixel(x * texture.Width() / Width(), fromY));
  }
}

RenderTarget* RenderTarget::Active() { return active; }

void RenderTarget::SetActive(RenderTarget* target) { active = target; }

}  // namespace engine
