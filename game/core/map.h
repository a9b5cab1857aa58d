#pragma once
// The component at the root of every map template: the track's ground, its power-reactive
// obstacles and its doors, for the player and the state machine to find without searching.

#include <vector>

#include "game/core/ov_behaviour.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

namespace Orvane {

class PowerImpacted;
class Door;

class Map : public OVBehaviour {
 public:
  // Its x scale is the track's width.
  engine::Ref<engine::SceneObject> ground;
  // In scene order.
  std::vector<engine::Ref<PowerImpacted>> impacted;
  // In scene order; a door leaves the list once the character has passed it.
  std::vector<engine::Ref<Door>> doors;

  void Describe(auto&) {}
};

}  // namespace Orvane
