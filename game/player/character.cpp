#include "game/player/character.h"

#include <string_view>

#include "game/core/game.h"
#include "game/menus/menu_win.h"
#include "game/player/player.h"
#include "game/player/stone.h"
#include "platform/data/component_types.h"
#include "platform/physics/collider.h"
#include "platform/scene/log.h"
#include "services/core/ov_manager.h"
#include "services/feedback/sound_manager.h"

namespace Orvane {

namespace {

constexpr std::string_view kFinishTag = "Finish";
constexpr std::string_view kObstacleTag = "Obstacle";

void PlaySound(Velmora::OVManager* root, std::string_view name) {
  if (!root) return;
  if (Velmora::SoundManager* sound = root->soundManager().Get()) {
    sound->PlayEffect(name, 1, 1, "", Velmora::SoundManager::DEFAULT_DELTA);
  }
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

template void Character::Describe(engine::FieldReader&);
template void Character::Describe(engine::FieldWriter&);
template void Character::Describe(engine::OperationCaller&);

void Character::Awake() {
  _animator = Object().GetComponentInChildren<engine::Animator>();
  _collider = Object().GetComponentInChildren<engine::Collider>();
  _capsuleCollider = Object().GetComponentInChildren<engine::CapsuleCollider>();
}

void Character::Start() {}

void Character::TakePower(Power_e) {}
void Character::SetSoulDoor() {}
void Character::ActivatePower(Power_e) {}
bool Character::IsStoneActive(Power_e) const { return false; }
engine::SceneObject* Character::GetStoneActive(Power_e) const { return nullptr; }
void Character::SetMove(bool) {}
void Character::PowerFx(Power_e) {}
void Character::ActivateSpacePower() {}
void Character::ActivateTimePower() {}
void Character::ActivateRealityPower() {}
void Character::ActivateMindPower() {}
void Character::ActivateSoulPower() {}
void Character::ActivatePowerPower() {}
void Character::SetCollider(bool) {}

void Character::Reset() {
  Object().Transform().SetLocalPosition(_initPos);
  Object().Transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  _isAlive = true;
  SetNormal();
  if (Player* p = player().Get()) p->ResetSpeed();
}

void Character::SetNormal() {
  if (Player* p = player().Get()) p->CanMove();
}

void Character::Stop() {
  if (Player* p = player().Get()) p->Stop();
}

void Character::Lose() {
  if (!_isAlive) return;
  PlaySound(ovManager().Get(), "Death");
  _isAlive = false;
  Stop();
  InvokeCallback(LOSE_DELAY, [this] {
    if (Game* g = game().Get()) g->SetState(Game::States::Lose);
  });
}

void Character::Win() {
  if (!_isAlive) return;
  _isAlive = false;
  Stop();
  engine::log::Info("Win Clack");
  // No character has a snap animation yet to call Clack at the moment of the snap: it snaps now.
  Clack();
}

void Character::Clack() {
  PlaySound(ovManager().Get(), "Snap");
  if (!_isAlive) End();
}

void Character::End() {
  Game* g = game().Get();
  if (!g) return;
  if (MenuWin* win = g->menuWin.Get()) win->mult = 0;
  g->SetState(Game::States::Win);
}

void Character::OnTriggerEnter(engine::Collider& other) {
  if (other.Tag() == kFinishTag) {
    Win();
  } else if (other.Tag() == kObstacleTag) {
    Lose();
  }
}

void Character::OnCollisionEnter(engine::Collision& collision) {
  if (collision.collider.Tag() == kObstacleTag) Lose();
}

}  // namespace Orvane
