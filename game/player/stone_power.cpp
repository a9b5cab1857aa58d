/*
 * Switches on the front part of the destroyer list and spreads it over a circle round this node,
 * while switching off goes through the whole list.
 */
#include "game/player/stone_power.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/node.h"

namespace Orvane {

void StonePower::EnablePower(int levelOfPower) {
  const int count = levelOfPower + 2;
  if (count <= 0) return;
  // Whole degrees, as the ring was laid out: five destroyers stand 72 degrees apart.
  const int step = 360 / count;
  const engine::Node& ring = Transform();
  const glm::vec3 centre = ring.Position();
  const glm::vec3 forward = ring.Forward();
  const size_t placed = std::min(static_cast<size_t>(count), _listDestroyer.size());
  for (size_t i = 0; i < placed; ++i) {
    engine::SceneObject* destroyer = _listDestroyer[i].Get();
    if (!destroyer) continue;
    destroyer->SetActive(true);
    // The angle follows from count, not from how many entries exist: with count 5 and three
    // entries they stand at 0, 72 and 144 degrees, and a null entry leaves its slot empty.
    const glm::quat turn = engine::QuatFromEulerDegrees({0.0f, static_cast<float>(step * static_cast<int>(i)), 0.0f});
    destroyer->Transform().SetPosition(centre + dist * (turn * forward));
  }
}

void StonePower::DisablePower() {
  for (const engine::Ref<engine::SceneObject>& entry : _listDestroyer) {
    if (engine::SceneObject* destroyer = entry.Get()) destroyer->SetActive(false);
  }
}

}  // namespace Orvane
