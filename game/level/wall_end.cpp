#include "game/level/wall_end.h"

#include <string>

#include <glm/geometric.hpp>

#include "game/core/game.h"
#include "game/core/game_draws.h"
#include "game/level/map.h"
#include "game/player/cam.h"
#include "platform/data/component_types.h"
#include "platform/data/instantiate.h"
#include "platform/motion/tween_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "services/core/ov_manager.h"

namespace Orvane {

namespace {

// The level copy in play, where effects that must outlive the wall are placed; the scene root
// when there is none (a row tried out on its own).
engine::SceneObject* LevelRoot(const OVBehaviour& from) {
  if (Game* g = from.game().Get()) {
    if (Map* map = g->map.Get()) return &map->Object();
  }
  return nullptr;
}

}  // namespace

template <class Fields>
void Wall_End::Describe(Fields& fields) {
  fields.Field("ID", ID);
  fields.Field("_fracture", _fracture);
  fields.Operation("DestroyWall", &Wall_End::DestroyWall);
}

// These instantiations let other source files use Describe, whose body is visible only here.
template void Wall_End::Describe(engine::FieldReader&);
template void Wall_End::Describe(engine::FieldWriter&);
template void Wall_End::Describe(engine::OperationCaller&);

void Wall_End::Awake() {
  OVBehaviour::Awake();
  _render = Object().GetComponentInChildren<engine::MeshRenderer>();
  _text = Object().GetComponentInChildren<engine::WorldText>();
}

void Wall_End::SetWall(const glm::vec4& c) {
  _color = c;
  if (engine::MeshRenderer* render = _render.Get()) {
    if (engine::Material* material = render->Material()) material->SetColor(c);
  }
  // The label is built from ID as it stands now, so ID must be set before this call: 3 gives "X3".
  if (engine::WorldText* text = _text.Get()) text->SetText("X" + std::to_string(ID));
  wallColor = c;
}

void Wall_End::DestroyWall() {
  PlayEffect("WallBreak", EffectDraws(GetScene()).Range(0.8f, 1.2f));

  if (const engine::Template* fracture = _fracture.Get()) {
    const engine::Node& from = _render ? _render->Transform() : Transform();
    engine::SceneObject& broken = engine::Instantiate(GetScene(), *fracture, LevelRoot(*this),
                                                      engine::Placement{from.Position(), from.Rotation()});
    for (engine::MeshRenderer* piece : broken.GetComponentsInChildren<engine::MeshRenderer>()) {
      for (const auto& material : piece->Materials()) {
        if (material) material->SetColor(_color);
      }
    }
    const glm::vec3 centre = broken.Transform().Position();
    engine::TweenSystem& tweens = engine::TweensOf(GetScene());
    engine::random::Stream& draws = EffectDraws(GetScene());
    for (engine::RigidBody* body : broken.GetComponentsInChildren<engine::RigidBody>()) {
      const glm::vec3 offset = body->Transform().Position() - centre;
      const float length = glm::length(offset);
      const glm::vec3 away = length > 1e-5f ? offset / length : glm::vec3(0.0f);
      // Nothing in flight knocks a wall's pieces out of line (debris passes through other walls'
      // debris), so one push for all would send them off as a flat grid: each gets its own.
      const float outward = kShardPush * draws.Range(1.0f - kShardPushSpread, 1.0f + kShardPushSpread);
      const float forward = kShardForwardPush * draws.Range(1.0f - kShardForwardSpread, 1.0f + kShardForwardSpread);
      body->AddImpulse(away * outward + glm::vec3(0.0f, 0.0f, forward));
      // Shrunk to a speck, a piece is out of sight: it leaves the world then instead of being
      // simulated until the whole copy's lifetime ends.
      tweens.ScaleLocal(body->Transform(), glm::vec3(0.005f, 0.005f, 0.05f), kShardShrinkSeconds)
          .OnComplete([&piece = body->Object()] { piece.SetActive(false); });
    }
  }

  if (auto* collider = Object().GetComponent<engine::BoxCollider>()) collider->SetEnabled(false);
  if (engine::MeshRenderer* render = _render.Get()) render->Object().SetActive(false);
  if (engine::WorldText* text = _text.Get()) text->Object().SetActive(false);

  if (Cam* rig = cam().Get()) rig->CamShake();
  LightImpact();
}

}  // namespace Orvane
