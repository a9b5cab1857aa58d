#pragma once
// The character's power ring: the destroyers that the Power power switches on around the
// character. They sit under the ring, so they follow the character and orbit while it spins.

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

namespace Orvane {

class StonePower : public engine::Component {
 public:
  // Level 3 switches on five; the list holds at least that many.
  std::vector<engine::Ref<engine::SceneObject>> _listDestroyer;
  // From the ring's centre to each destroyer, in scene units.
  float dist = 3.0f;

  // Switches on levelOfPower + 2 destroyers, evenly round the ring from its forward side.
  // Entries beyond those keep whatever state they have.
  void EnablePower(int levelOfPower);
  void DisablePower();

  void Describe(auto& fields) {
    fields.Field("_listDestroyer", _listDestroyer);
    fields.Field("dist", dist);
  }
};

}  // namespace Orvane
