#pragma once
// The render-side state that moves with game time (particles, trails). The frame driver's
// motion stage calls Advance with the frame's scaled delta; without it effects stay frozen.

namespace engine {

class Scene;

struct RenderSimulation {
  // Every active and enabled particle system and trail, in hierarchy order.
  static void Advance(Scene& scene, float scaledDelta);
};

}  // namespace engine
