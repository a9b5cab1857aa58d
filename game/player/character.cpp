/*
 * Carries a character through a level: gaining powers, dying, winning and being reset. TakePower
 * stops the player and schedules ActivatePower, which shows the stone, runs that power's own
 * effect, tells the listeners and checks the soul door. Which stones are active is the record of
 * the powers held, read again when the level ends. Win and Lose both clear _isAlive, and that flag
 * decides whether Clack removes obstacles or goes on to End, which launches the energy wave or
 * sets the Win state directly. Reset undoes all of this for another run.
 */
#include "game/player/character.h"

#include <optional>
#include <string>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "game/core/game.h"
#include "game/core/game_flow.h"
#include "game/player/cam.h"
#include "game/player/player.h"
#include "game/player/player_surroundings.h"
#include "game/player/stone.h"
#include "game/player/stone_power.h"
#include "platform/data/component_types.h"
#include "platform/data/instantiate.h"
#include "platform/motion/constraints.h"
#include "platform/motion/tween_system.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/log.h"
#include "services/core/ov_manager.h"

namespace Orvane {

namespace {

constexpr std::string_view kFinishTag = "Finish";
constexpr float kFlashFade = 1.0f;  // seconds for a flash to fade out

struct CapsuleShape {
  glm::vec3 center;
  float radius;
  float height;
};
// Flying uses a lower, shorter capsule, its height just twice its radius. SetCollider switches
// between the two; ActivateMindPower also lifts the collider's node, so shape and lift need tuning
// together.
constexpr CapsuleShape kWalkingShape{{0.42f, -2.0f, 0.0f}, 1.3f, 5.0f};
constexpr CapsuleShape kFlyingShape{{0.9f, -3.8f, 0.0f}, 1.3f, 2.6f};


// Fades a flash's sprite from `color` to the same colour, transparent.
void FadeSprite(engine::SpriteRenderer& sprite, const glm::vec4& color) {
  sprite.SetColor(color);
  // The tween outlives this call and the flash may be destroyed before it ends, so the closures
  // hold a Ref and look the sprite up at each use.
  engine::Ref<engine::SpriteRenderer> target = sprite;
  engine::TweensOf(sprite.GetScene())
      .To<glm::vec4>(
          &sprite,
          [target] {
            const engine::SpriteRenderer* live = target.Get();
            return live ? live->Color() : glm::vec4(0.0f);
          },
          [target](const glm::vec4& value) {
            if (engine::SpriteRenderer* live = target.Get()) live->SetColor(value);
          },
          glm::vec4(color.r, color.g, color.b, 0.0f), kFlashFade);
}

}  // namespace

template <class Fields>
void Character::Describe(Fields& fields) {
  fields.Field("_stones", _stones);
  fields.Field("stonePos", stonePos);
  fields.Field("stoneEffect", stoneEffect);
  fields.Field("clackPos", clackPos);
  fields.Field("_power", _power);
  fields.Field("_impactDeadFx", _impactDeadFx);
  fields.Field("_initPos", _initPos);
  fields.Operation("Clack", &Character::Clack);
  fields.Operation("FxWalk", &Character::FxWalk);
  fields.Operation("AddPowerWave", &Character::AddPowerWave);
}

// The template's body is in this source file, so each kind of fields used elsewhere needs its
// instantiation here; a new kind without one fails at link time.
template void Character::Describe(engine::FieldReader&);
template void Character::Describe(engine::FieldWriter&);
template void Character::Describe(engine::OperationCaller&);

// The base's creation step is left out on purpose: a character is made by the player inside a
// running scene, where the services root is already known.
void Character::Awake() {
  _animator = Object().GetComponentInChildren<engine::Animator>();
  // The first collider of any kind is the one whose node is lifted for flight; the capsule below
  // is the one reshaped. They may be the same component.
  _collider = Object().GetComponentInChildren<engine::Collider>();
  _capsuleCollider = Object().GetComponentInChildren<engine::CapsuleCollider>();
}

void Character::Start() {
  // Taken before any flight lifts the collider, because Reset returns it to this position.
  if (engine::Collider* collider = _collider.Get()) _baseCollPos = collider->Transform().LocalPosition();
  SetCollider(false);
}

// A power whose stone already shows gives only the tap and the sound. A new one halts the player
// at once; two separate timers then let the player move again and activate the power, so the order
// of those two rests on NORMAL_DELAY and POWER_DELAY.
void Character::TakePower(Power_e power) {
  LightImpact();
  if (!IsStoneActive(power)) {
    if (Player* p = player().Get()) p->speed = 0;
    if (engine::Animator* a = animator()) a->SetTrigger("takePower");
    InvokeCallback(NORMAL_DELAY, [this] { SetNormal(); });
    InvokeCallback(POWER_DELAY, [this, power] { ActivatePower(power); });
  }
  PlayEffect("Stone");
}

// PowerFx has to come first: it switches the stone on, and SetSoulDoor at the end counts active
// stones. Listeners are called after the power's own effect has started.
void Character::ActivatePower(Power_e power) {
  PowerFx(power);
  switch (power) {
    case Power_e::Soul: ActivateSoulPower(); break;
    case Power_e::Time: ActivateTimePower(); break;
    case Power_e::Reality: ActivateRealityPower(); break;
    case Power_e::Space: ActivateSpacePower(); break;
    case Power_e::Mind: ActivateMindPower(); break;
    case Power_e::Power: ActivatePowerPower(); break;
  }
  onActivatePower.Invoke(power);
  SetSoulDoor();
}

bool Character::IsStoneActive(Power_e power) const {
  for (const engine::Ref<Stone>& entry : _stones) {
    const Stone* stone = entry.Get();
    if (stone && stone->StonePower == power && stone->Object().ActiveInHierarchy()) return true;
  }
  return false;
}

// Finds the stone whether or not it is active, unlike IsStoneActive; PowerFx depends on this to
// get a hidden stone and show it. Null when no entry has this power.
engine::SceneObject* Character::GetStoneActive(Power_e power) const {
  for (const engine::Ref<Stone>& entry : _stones) {
    Stone* stone = entry.Get();
    if (stone && stone->StonePower == power) return &stone->Object();
  }
  return nullptr;
}

void Character::SetMove(bool move) {
  if (engine::Animator* a = animator()) a->SetBool("Walk", move);
}

void Character::PowerFx(Power_e power) {
  if (Cam* c = cam().Get()) c->CamShake();
  engine::SceneObject* stone = GetStoneActive(power);
  if (!stone) return;
  stone->SetActive(true);
  engine::SceneObject* flash = SpawnFlash(*stone, stonePos.Get());
  if (!flash) return;
  if (auto* lookAt = flash->GetComponentInChildren<engine::LookAtConstraint>()) {
    Cam* c = cam().Get();
    engine::Camera* camera = c ? c->ovCamera.Get() : nullptr;
    if (camera) lookAt->SetSource(0, engine::ConstraintSource{engine::Ref<engine::SceneObject>(camera->Object()), 1.0f});
  }
  glm::vec4 color(1.0f);
  if (const auto* mesh = stone->GetComponentInChildren<engine::MeshRenderer>()) {
    if (const engine::Material* material = mesh->SharedMaterial()) color = material->Color();
  }
  if (auto* sprite = flash->GetComponentInChildren<engine::SpriteRenderer>()) FadeSprite(*sprite, color);
}

engine::SceneObject* Character::SpawnFlash(engine::SceneObject& at, engine::SceneObject* parent) {
  const engine::Template* source = stoneEffect.Get();
  if (!source) return nullptr;
  const engine::Placement placement{at.Transform().Position(), at.Transform().Rotation()};
  return &engine::Instantiate(GetScene(), *source, parent, placement);
}

void Character::ShowOverlay(Power_e power) {
  const Game* g = game().Get();
  engine::SceneObject* object = g ? Surroundings().PowerOverlay(*g, power) : nullptr;
  if (!object) return;
  object->SetActive(true);
  // From its first frame again, even when an earlier power left it playing.
  if (auto* overlayAnimator = object->GetComponent<engine::Animator>()) overlayAnimator->Rebind();
}

void Character::ActivateSpacePower() {
  ShowOverlay(Power_e::Space);
  PlayEffect("SpaceEnvironment");
}

void Character::ActivateTimePower() {
  ShowOverlay(Power_e::Time);
  PlayEffect("Timer");
}

void Character::ActivateRealityPower() {
  ShowOverlay(Power_e::Reality);
  PlayEffect("Disappear");
}

void Character::ActivateMindPower() {
  PlayEffect("Mind");
  if (engine::Animator* a = animator()) a->SetBool("Fly", true);
  if (Player* p = player().Get()) {
    const Game* g = game().Get();
    // Level 0 adds 5 to the base speed and level 2 adds 5 + 3 * 2 = 11; without a game the level
    // counts as 0.
    const int level = g ? g->GetPowerLevel(Power_e::Mind) : 0;
    // Only the base speed: the running speed takes it over at the next SetNormal.
    p->SetBaseSpeed(p->baseSpeed() + 5.0f + 3.0f * static_cast<float>(level));
  }
  if (engine::Collider* collider = _collider.Get()) {
    engine::Node& node = collider->Transform();
    // Added to the current position, not set from the base; Reset takes it away again.
    node.SetLocalPosition(node.LocalPosition() + glm::vec3(0.0f, FLY_COLLIDER_LIFT, 0.0f));
  }
  SetCollider(true);
  ShowOverlay(Power_e::Mind);
}

// Only starts the snap; the obstacles go when the animation's event reaches Clack while the
// character is alive.
void Character::ActivateSoulPower() {
  if (engine::Animator* a = animator()) a->SetTrigger("clack");
}

void Character::ActivatePowerPower() {
  PlayEffect("Power");
  if (engine::SceneObject* ring = _power.Get()) {
    if (auto* stonePower = ring->GetComponent<StonePower>()) {
      const Game* g = game().Get();
      stonePower->EnablePower(g ? g->GetPowerLevel(Power_e::Power) : 0);
    }
    // A quarter turn every 0.25 s, each added to the last: a steady turn for the rest of the level.
    engine::TweensOf(GetScene())
        .RotateLocal(ring->Transform(), {0.0f, 90.0f, 0.0f}, 0.25f)
        .SetEase(engine::Ease::Linear)
        .SetLoops(engine::kEndlessLoops, engine::LoopType::Incremental);
  }
  ShowOverlay(Power_e::Power);
}

// Runs after every activation and opens nothing until all stones but entry 0 are active. Entry 0
// is not looked at, and an empty entry counts as a stone not yet held, so one missing reference
// keeps the soul doors from being set.
void Character::SetSoulDoor() {
  for (size_t i = 1; i < _stones.size(); ++i) {
    const Stone* stone = _stones[i].Get();
    if (!stone || !stone->Object().ActiveInHierarchy()) return;
  }
  if (Game* g = game().Get()) Surroundings().SetDoorsPower(*g, Power_e::Soul);
}

void Character::SetCollider(bool flying) {
  engine::CapsuleCollider* capsule = _capsuleCollider.Get();
  if (!capsule) return;
  const CapsuleShape& shape = flying ? kFlyingShape : kWalkingShape;
  capsule->SetCenter(shape.center);
  capsule->SetRadius(shape.radius);
  capsule->SetHeight(shape.height);
}

void Character::Reset() {
  if (engine::SceneObject* ring = _power.Get()) {
    // The ring's turn loops endlessly, so it has to end before the rotation is set back; a tween
    // still running would turn the ring away again.
    engine::TweensOf(GetScene()).KillTweensOf(*ring, engine::KillMode::Stop);
    ring->Transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
  if (engine::Animator* a = animator()) a->Rebind();
  if (engine::Collider* collider = _collider.Get()) collider->Transform().SetLocalPosition(_baseCollPos);
  Object().Transform().SetLocalPosition(_initPos);
  Object().Transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  _isAlive = true;
  SetNormal();
  if (Player* p = player().Get()) p->ResetSpeed();
  if (engine::SceneObject* ring = _power.Get()) {
    ring->SetActive(true);
    if (auto* stonePower = ring->GetComponent<StonePower>()) stonePower->DisablePower();
  }
  additionalPowerWave = 0;
  for (const engine::Ref<Stone>& entry : _stones) {
    if (Stone* stone = entry.Get()) stone->Object().SetActive(false);
  }
  SetCollider(false);
}

void Character::SetNormal() {
  if (Player* p = player().Get()) p->CanMove();
}

void Character::Stop() {
  if (Player* p = player().Get()) p->Stop();
}

// Parent for the snap flash and the death effect, so that they stay with the map instead of moving
// with the character. Null without a game.
engine::SceneObject* Character::MapObject() const {
  const Game* g = game().Get();
  return g ? Surroundings().MapObject(*g) : nullptr;
}

void Character::Clack() {
  if (Cam* c = cam().Get()) c->CamShake();
  PlayEffect("Snap");
  if (engine::SceneObject* at = clackPos.Get()) {
    if (engine::SceneObject* flash = SpawnFlash(*at, MapObject())) {
      if (auto* sprite = flash->GetComponentInChildren<engine::SpriteRenderer>()) FadeSprite(*sprite, sprite->Color());
    }
  }
  // The same snap serves two ends: alive, it is the soul power clearing obstacles; after Win has
  // cleared the flag, it finishes the level.
  if (_isAlive) {
    if (Game* g = game().Get()) Surroundings().ClackObstacles(*g);
    PlayEffect("Disintegrate");
  } else {
    End();
  }
  LightImpact();
}

// Only the first of Lose and Win takes effect, since both return once _isAlive is false. The Lose
// state follows after LOSE_DELAY, which leaves time for the death animation and effect.
void Character::Lose() {
  if (!_isAlive) return;
  PlayEffect("Death");
  _isAlive = false;
  Stop();
  if (engine::Animator* a = animator()) a->SetTrigger("Dead");
  if (Cam* c = cam().Get()) c->CamShake();
  if (const engine::Template* fx = _impactDeadFx.Get()) {
    const engine::Placement placement{Object().Transform().Position(), Object().Transform().Rotation()};
    engine::Instantiate(GetScene(), *fx, MapObject(), placement);
  }
  InvokeCallback(LOSE_DELAY, [this] {
    if (Game* g = game().Get()) g->SetState(Game::States::Lose);
  });
}

void Character::Win() {
  if (!_isAlive) return;
  _isAlive = false;
  Stop();
  engine::log::Info("Win Clack");
  // The snap animation's event calls Clack, which ends the level now that the character is not alive.
  if (engine::Animator* a = animator()) {
    a->SetTrigger("clack");
    a->SetBool("Fly", false);
  }
  SetMove(false);
}

// An active stone or any additional wave power calls for a wave. When it launches, this returns
// without setting a state; when there is nothing to launch or the launch reports false, the level
// is won here with multiplier 0.
void Character::End() {
  Game* g = game().Get();
  if (!g) return;
  bool anyStone = false;
  for (const engine::Ref<Stone>& entry : _stones) {
    const Stone* stone = entry.Get();
    if (stone && stone->Object().ActiveInHierarchy()) anyStone = true;
  }
  if (anyStone || additionalPowerWave > 0) {
    if (Surroundings().LaunchEnergyWave(*g, *this, _stones, additionalPowerWave)) return;
  }
  // Set before the state changes, so that whatever reacts to Win finds this level's multiplier and
  // not an earlier one.
  Flow().SetWinMultiplier(*g, 0);
  g->SetState(Game::States::Win);
}

// Touching several finish colliders does no harm: Win returns at once after the first.
void Character::OnTriggerEnter(engine::Collider& other) {
  if (other.Tag() == kFinishTag) Win();
}

}  // namespace Orvane
