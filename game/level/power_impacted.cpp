/*
 * Turns power events and contacts into what happens to one obstacle. InitObstacle subscribes to
 * the current character, and each activation then reaches OnPowerActivated, which changes the
 * animator or starts the fade. Contacts take a separate path: destroyers and projectiles lead to
 * DestroyObstacle, while the player's touch is passed on as a loss. Broken pieces and effects are
 * parented to the current map, not to the obstacle, since the obstacle itself is about to go.
 */
#include "game/level/power_impacted.h"

#include <string>

#include <glm/geometric.hpp>

#include "game/core/game.h"
#include "game/core/game_draws.h"
#include "game/level/map.h"
#include "game/player/cam.h"
#include "game/player/character.h"
#include "game/player/player.h"
#include "platform/data/component_types.h"
#include "platform/data/instantiate.h"
#include "platform/motion/tween_material.h"
#include "platform/motion/tween_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene.h"
#include "services/core/ov_manager.h"

namespace Orvane {

namespace {

constexpr std::string_view kSpaceBool = "space";

// The object holding the body a collider belongs to: where a missile keeps its component.
engine::SceneObject& BodyObject(engine::Collider& collider) {
  engine::RigidBody* body = collider.AttachedRigidbody();
  return body ? body->Object() : collider.Object();
}

}  // namespace

template <class Fields>
void PowerImpacted::Describe(Fields& fields) {
  fields.Field("isGround", isGround);
  fields.Field("canBeDestroyed", canBeDestroyed);
  fields.Field("isSawEndMap", isSawEndMap);
  fields.Field("_fxDirt", _fxDirt);
  fields.Field("_fxPos", _fxPos);
  fields.Field("_fracturedObj", _fracturedObj);
  fields.Field("_impactDeadFx", _impactDeadFx);
  fields.Field("isSaw", isSaw);
  fields.Operation("InitObstacle", &PowerImpacted::InitObstacle);
  fields.Operation("TrapdoorImpact", &PowerImpacted::TrapdoorImpact);
  fields.Operation("ActivateReality", &PowerImpacted::ActivateReality);
  fields.Operation("ActivateClack", &PowerImpacted::ActivateClack);
}

// The template's body lives in this source file, so each visitor type other files use must be
// instantiated here or linking fails.
template void PowerImpacted::Describe(engine::FieldReader&);
template void PowerImpacted::Describe(engine::FieldWriter&);
template void PowerImpacted::Describe(engine::OperationCaller&);

void PowerImpacted::Awake() {
  OVBehaviour::Awake();
  _animator = Object().GetComponent<engine::Animator>();
}

// Dropping the old subscription first makes repeated calls harmless: one power never triggers two
// reactions. Without a character the obstacle ends up listening to nobody.
void PowerImpacted::InitObstacle() {
  StopListening();
  Player* p = player().Get();
  Character* character = p ? p->character.Get() : nullptr;
  if (!character) return;
  _listenedTo = character;
  _listener = character->onActivatePower.Add(*this, [this](Power_e power) { OnPowerActivated(power); });
}

// Clearing both fields makes a second call do nothing, and a character that is already gone is
// simply skipped.
void PowerImpacted::StopListening() {
  if (Character* character = _listenedTo.Get()) character->onActivatePower.Remove(_listener);
  _listenedTo = nullptr;
  _listener = {};
}

void PowerImpacted::OnTeardownNotQuitting() {
  OVBehaviour::OnTeardownNotQuitting();
  StopListening();
}

void PowerImpacted::OnPowerActivated(Power_e power) {
  const Game* g = game().Get();
  const int level = g ? g->GetPowerLevel(power) : 0;
  engine::Animator* animator = _animator.Get();
  switch (power) {
    case Power_e::Time:
      // Higher levels slow the animation further: speed 0.2 at level 0, 0.1 at level 2.
      if (animator) animator->SetSpeed(0.2f - 0.05f * static_cast<float>(level));
      break;
    case Power_e::Reality:
      // The draw must exceed 0.65 at level 0 but only 0.45 at level 2, so higher levels fade more
      // obstacles. It comes last in the condition, so ground and indestructible obstacles use up
      // no draw.
      if (canBeDestroyed && !isGround && PlayDraws(GetScene()).Value() > 0.65f - 0.1f * static_cast<float>(level)) {
        ActivateReality();
      }
      break;
    case Power_e::Space:
      if (animator) animator->SetBool(kSpaceBool, true);
      break;
    case Power_e::Soul:
    case Power_e::Mind:
    case Power_e::Power:
      break;
  }
}

void PowerImpacted::ActivateReality() {
  // Collision ends at once, before the half-second fade has run, so the character can already
  // pass.
  for (engine::Collider* collider : Object().GetComponentsInChildren<engine::Collider>()) {
    if (collider->Enabled()) collider->SetEnabled(false);
  }
  engine::TweenSystem& tweens = engine::TweensOf(GetScene());
  for (engine::Renderer* renderer : Object().GetComponentsInChildren<engine::Renderer>()) {
    if (!renderer->Enabled()) continue;
    const auto& own = renderer->Materials();
    for (size_t slot = 0; slot < own.size(); ++slot) {
      if (!own[slot]) continue;
      ToFadeMode(*own[slot]);
      // The slot index ties each tween to its own material, so a renderer with several materials
      // fades in all of them; empty slots were skipped above.
      engine::TweenMaterialAlpha(tweens, *renderer, FADE_ALPHA, FADE_SECONDS, static_cast<int>(slot))
          .SetEase(engine::Ease::Linear);
    }
  }
}

// Alpha has no visible effect until blending is on. With these factors an alpha of 0.25 shows a
// quarter of the obstacle over three quarters of the background, and with depth writes off it does
// not hide what is drawn behind it later.
void PowerImpacted::ToFadeMode(engine::Material& material) {
  material.SetOverrideTag("RenderType", "Transparent");
  material.SetInt("_SrcBlend", 5);   // source alpha
  material.SetInt("_DstBlend", 10);  // one minus source alpha
  material.SetInt("_ZWrite", 0);
  material.DisableKeyword("_ALPHATEST_ON");
  material.EnableKeyword("_ALPHABLEND_ON");
  material.DisableKeyword("_ALPHAPREMULTIPLY_ON");
  material.SetRenderQueue(engine::Material::kTransparentQueue);
}

// The player's branch ignores canBeDestroyed, so an indestructible obstacle still kills if it is
// tagged "Obstacle".
void PowerImpacted::OnTriggerEnter(engine::Collider& other) {
  if (isGround) return;
  if (other.Object().CompareTag("Destroyer") && canBeDestroyed) {
    engine::random::Stream& pitches = EffectDraws(GetScene());
    PlayEffect("DestroyObstacle", isSaw ? pitches.Range(1.2f, 1.4f) : pitches.Range(0.6f, 0.8f));
    DestroyObstacle();
  } else if (other.Object().CompareTag("Projectile") && canBeDestroyed) {
    engine::SendMessage(BodyObject(other), "DestroyMissile");
    DestroyObstacle();
  } else if (other.Object().CompareTag("Player") && Object().CompareTag("Obstacle")) {
    if (Player* p = player().Get()) p->LoseOnTouch(other.Object());
  }
}

void PowerImpacted::OnCollisionEnter(engine::Collision& collision) {
  if (!collision.object.CompareTag("Projectile") || !canBeDestroyed) return;
  engine::SendMessage(BodyObject(collision.collider), "DestroyMissile");
  DestroyObstacle();
}

engine::SceneObject* PowerImpacted::LevelRoot() const {
  const Game* g = game().Get();
  const Map* map = g ? g->map.Get() : nullptr;
  return map ? &map->Object() : nullptr;
}

// The pieces are reparented before the obstacle is destroyed, because as its children they would
// be destroyed along with it. World placement is kept so they appear exactly where the obstacle
// stood.
void PowerImpacted::DestroyObstacle() {
  engine::SceneObject* root = LevelRoot();
  if (engine::SceneObject* pieces = _fracturedObj.Get()) {
    pieces->SetParent(root, engine::Reparent::KeepWorldPlacement);
    pieces->SetActive(true);
  }
  if (Cam* camera = cam().Get()) camera->CamShake();
  LightImpact();
  if (const engine::Template* fx = _impactDeadFx.Get()) {
    const engine::SceneObject* at = _fxPos.Get();
    // Without a marker object the effect appears at the obstacle's own position; the rotation is
    // the obstacle's in both cases.
    const glm::vec3 position = (at ? *at : Object()).Transform().Position();
    engine::Instantiate(GetScene(), *fx, root, engine::Placement{position, Transform().Rotation()});
  }
  GetScene().Destroy(Object());
}

void PowerImpacted::TrapdoorImpact() {
  const Player* p = player().Get();
  const Character* character = p ? p->character.Get() : nullptr;
  if (!character) return;
  const float distance = glm::distance(Transform().Position(), character->Transform().Position());
  // Silent from exactly 60 units outward.
  if (distance >= TRAPDOOR_HEARING) return;
  PlayEffect("ImpactTrapdoor");
}

void PowerImpacted::ActivateClack() {
  engine::SceneObject* root = LevelRoot();
  // The dirt effect needs both its marker and its template; there is no fallback position here.
  // The shrink below runs either way.
  if (const engine::SceneObject* at = _fxPos.Get()) {
    if (const engine::Template* fx = _fxDirt.Get()) {
      engine::Instantiate(GetScene(), *fx, root, engine::Placement{at->Transform().Position(), at->Transform().Rotation()});
    }
  }
  // The callback holds a reference that can turn null, not a raw pointer, since the obstacle may
  // be destroyed by other means before the shrink ends.
  engine::Ref<engine::SceneObject> self = Object();
  engine::TweensOf(GetScene())
      .ScaleLocal(Transform(), glm::vec3(CLACK_SCALE), CLACK_SECONDS)
      .SetEase(engine::Ease::Linear)
      .OnComplete([self] {
        if (engine::SceneObject* object = self.Get()) object->GetScene().Destroy(*object);
      });
}

}  // namespace Orvane
