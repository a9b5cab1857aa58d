#pragma once
// A door across the track that gives its power to the character passing through it and folds
// away, together with the other door of its pair. Its stone and label always show its power.

#include <string_view>
#include <vector>

#include "game/core/ov_behaviour.h"
#include "game/core/power.h"
#include "platform/data/asset.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"
#include "platform/render/world_text.h"

namespace engine {
class Collider;
}

namespace Orvane {

class Door : public OVBehaviour {
 public:
  Power_e Power() const { return _power; }
  bool used() const { return _used; }

  // Marks the door used, takes it off the level's list, removes its parts and flattens its posts.
  void HideDoor();
  // The door now gives `power` and shows it: stone material, label colour and name.
  void SetPowerAtRuntime(Power_e power);
  void SetOtherTo(engine::Ref<Door> other) { _other = other; }

  // The powers whose look this door lacks (no material in its slot), in Power_e order; a map
  // with such a door cannot be played.
  std::vector<Power_e> MissingLooks() const;

  template <class Fields>
  void Describe(Fields& fields);

 protected:
  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  Power_e _power = Power_e::Soul;
  engine::Ref<engine::WorldText> _tPower;  // the label in the world, over the door
  engine::Ref<engine::MeshRenderer> _stone;
  engine::Ref<Door> _other;
  std::vector<engine::Ref<engine::SceneObject>> _sides;
  std::vector<engine::Ref<engine::SceneObject>> toDestroy;
  // Indexed by the Power_e value.
  std::vector<engine::Asset<engine::Material>> _powers;
  bool _used = false;

  // Stone and label follow _power.
  void ShowPower();
};

}  // namespace Orvane
