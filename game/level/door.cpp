#include "game/level/door.h"

#include <algorithm>
#include <array>
#include <string>

#include "game/core/game.h"
#include "game/level/map.h"
#include "game/player/cam.h"
#include "game/player/character.h"
#include "game/player/player.h"
#include "platform/data/component_types.h"
#include "platform/motion/tween_system.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene.h"
#include "services/core/ov_manager.h"

namespace Orvane {

namespace {

constexpr float kFoldSeconds = 0.5f;

}  // namespace

template <class Fields>
void Door::Describe(Fields& fields) {
  fields.Field("_power", _power);
  fields.Field("_tPower", _tPower);
  fields.Field("_stone", _stone);
  fields.Field("_other", _other);
  fields.Field("_sides", _sides);
  fields.Field("toDestroy", toDestroy);
  fields.Field("_powers", _powers);
  fields.Operation("HideDoor", &Door::HideDoor);
}

template void Door::Describe(engine::FieldReader&);
template void Door::Describe(engine::FieldWriter&);
template void Door::Describe(engine::OperationCaller&);

std::vector<Power_e> Door::MissingLooks() const {
  std::vector<Power_e> missing;
  for (int power = 0; power < kPowerCount; ++power) {
    const auto slot = static_cast<size_t>(power);
    if (slot >= _powers.size() || !_powers[slot]) missing.push_back(static_cast<Power_e>(power));
  }
  return missing;
}

void Door::Awake() {
  OVBehaviour::Awake();
  // A door nested in a map cannot have its stone and label overridden there, only its power:
  // the look is matched here, by the same rule as a change during play.
  ShowPower();
}

void Door::OnTriggerEnter(engine::Collider& other) {
  if (!other.Object().CompareTag("Player") || _used) return;
  PlayEffect("DoorPassed");
  HideDoor();
  if (Door* partner = _other.Get()) partner->HideDoor();
  if (Cam* camera = cam().Get()) camera->CamShake();
  if (Player* p = player().Get()) {
    if (Character* character = p->character.Get()) character->TakePower(_power);
  }
}

void Door::HideDoor() {
  _used = true;
  if (Game* g = game().Get()) {
    if (Map* map = g->map.Get()) std::erase(map->doors, engine::Ref<Door>(this));
  }
  for (const engine::Ref<engine::SceneObject>& part : toDestroy) {
    if (engine::SceneObject* object = part.Get()) GetScene().Destroy(*object);
  }
  engine::TweenSystem& tweens = engine::TweensOf(GetScene());
  for (const engine::Ref<engine::SceneObject>& side : _sides) {
    engine::SceneObject* object = side.Get();
    if (!object) continue;
    engine::Node& node = object->Transform();
    const glm::vec3 flat{node.LocalScale().x, 0.0f, node.LocalScale().z};
    // Flattened to nothing, a post's faces have no normal left to light and draw as black specks.
    tweens.ScaleLocal(node, flat, kFoldSeconds).SetEase(engine::Ease::InBack).OnComplete([post = side] {
      if (engine::SceneObject* folded = post.Get()) folded->SetActive(false);
    });
  }
}

void Door::SetPowerAtRuntime(Power_e power) {
  _power = power;
  ShowPower();
}

void Door::ShowPower() {
  const auto slot = static_cast<size_t>(_power);
  const engine::Material* look = slot < _powers.size() ? _powers[slot].Get() : nullptr;
  // A missing look is reported with the map; the door keeps what it shows.
  if (!look) return;
  if (engine::MeshRenderer* stone = _stone.Get()) stone->SetMaterial(*look);
  if (engine::WorldText* label = _tPower.Get()) {
    label->SetColor(look->Color());
    label->SetText(std::string(PowerName(_power)));
  }
}

}  // namespace Orvane
