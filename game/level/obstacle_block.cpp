/*
 * Prepares a block's geometry for placement: one step may flip it on X, another measures its
 * enabled renderers and moves its children by the result.
 */
#include "game/level/obstacle_block.h"

#include <algorithm>
#include <limits>
#include <string>

#include "game/core/game_draws.h"
#include "platform/data/float_text.h"
#include "platform/render/renderer.h"
#include "platform/scene/log.h"
#include "platform/scene/scene_object.h"

namespace Orvane {

// A block that may not be mirrored returns before the draw, so it takes nothing from the play
// stream.
void ObstacleBlock::Init() {
  if (!_canBeMirrored) return;
  if (PlayDraws(GetScene()).Value() > 0.5f) return;
  glm::vec3 scale = Transform().LocalScale();
  scale.x = -scale.x;
  Transform().SetLocalScale(scale);
}

void ObstacleBlock::CalculateLenght(float& minZ) {
  minZ = std::numeric_limits<float>::infinity();
  float maxZ = -std::numeric_limits<float>::infinity();
  for (const engine::Renderer* renderer : Object().GetComponentsInChildren<engine::Renderer>()) {
    if (!renderer->Enabled()) continue;
    const engine::Bounds bounds = renderer->WorldBounds();
    minZ = std::min(minZ, bounds.center.z - bounds.extents.z);
    maxZ = std::max(maxZ, bounds.center.z + bounds.extents.z);
  }
  engine::log::Info("Bounding Box Min Z: " + engine::ShortestText(minZ));
  engine::log::Info("Bounding Box Max Z: " + engine::ShortestText(maxZ));
  _lenght = maxZ - minZ;
}

// The children move and the block's own transform stays put: geometry from -3 to 9 gives a length
// of 12 and a shift of +3.
void ObstacleBlock::SetUp() {
  float minZ = 0.0f;
  CalculateLenght(minZ);
  for (int i = 0; i < Object().ChildCount(); ++i) Object().Child(i).Transform().Translate({0.0f, 0.0f, -minZ});
}

}  // namespace Orvane
