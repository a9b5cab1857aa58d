#pragma once
// The component at the root of every map template: the track's ground, its power-reactive
// obstacles and its doors, for the player and the state machine to find without searching.
// A copy collects them when it is created and checks that the level can be played: a ground, an
// end manager and every door with the look of all six powers. What is wrong is logged once per
// map and place, naming the map, and the state machine keeps such a map on the home screen.

#include <string>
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

  // False when the copy lacks something a level needs; problems() says what.
  bool Playable() const { return _problems.empty(); }
  const std::vector<std::string>& problems() const { return _problems; }

  void Describe(auto&) {}

 protected:
  void Awake() override;

 private:
  void Collect();
  void Check();
  void Report() const;

  std::vector<std::string> _problems;
};

}  // namespace Orvane
