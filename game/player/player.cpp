#include "game/player/player.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/vec3.hpp>

#include "game/core/game.h"
#include "game/player/cam.h"
#include "game/player/character.h"
#include "game/player/player_surroundings.h"
#include "game/player/ui_joystick.h"
#include "platform/data/instantiate.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/time/clock.h"
#include "services/core/ov_manager.h"
#include "services/monetisation/ads_manager.h"

namespace Orvane {

void Player::Awake() {
  OVBehaviour::Awake();
  SetPlayer(this);
  rbCharacter = Object().GetComponentInChildren<engine::RigidBody>();
  character = Object().GetComponentInChildren<Character>();
  _baseSpeed = BASE_SPEED;
}

void Player::Start() {
  speed = _baseSpeed;
  Game* state = game().Get();
  UiJoystick* joystick = state ? Surroundings().Joystick(*state) : nullptr;
  if (!joystick) {
    engine::log::Error("[Player] no joystick on the in-game menu: the character cannot be steered", Object().Name());
    return;
  }
  // The in-game screen can go away under a held finger, and the joystick then reports no release:
  // without this the next level's character would set off in the old direction untouched.
  state->onStateChange.Add(*this, [this](Game::States now) {
    if (now != Game::States::Playing) _pan = glm::vec2(0.0f);
  });
  joystick->onMove.Add(*this, [this](glm::vec2 direction, UiJoystick::e_Action action) {
    Character* current = character.Get();
    if (!IsPlaying() || !current || !current->isAlive()) return;
    switch (action) {
      case UiJoystick::e_Action::BEGAN:
        current->SetMove(true);
        break;
      case UiJoystick::e_Action::EXECUTING:
        Rotate(direction);
        break;
      case UiJoystick::e_Action::ENDED:
        current->SetMove(false);
        Stop();
        break;
    }
  });
}

bool Player::IsPlaying() const {
  const Game* state = game().Get();
  return state && state->state() == Game::States::Playing;
}

bool Player::IsFullScreenAdVisible() const {
  // The stand-in a host put in the scene speaks for the ads, as it does for the menus.
  if (const std::optional<bool> standIn = Surroundings().StandInFullScreenAdVisible(GetScene())) return *standIn;
  const Velmora::OVManager* root = ovManager().Get();
  const Velmora::AdsManager* ads = root ? root->adsManager().Get() : nullptr;
  return ads && ads->IsInterstitialOrRewardedVisible();
}

bool Player::CanSteer() const {
  if (IsFullScreenAdVisible()) return false;
  const Character* current = character.Get();
  return IsPlaying() && current && current->isAlive();
}

bool Player::HalfTrackWidth(float& half) const {
  const Game* state = game().Get();
  const engine::SceneObject* ground = state ? Surroundings().Ground(*state) : nullptr;
  if (!ground) return false;
  half = std::abs(ground->Transform().LocalScale().x) / 2.0f;
  return true;
}

void Player::Rotate(glm::vec2 pan) {
  if (!IsPlaying()) return;
  _pan = glm::clamp(pan, glm::vec2(-1.0f), glm::vec2(1.0f));
  Character* current = character.Get();
  if (!current) return;
  engine::Node& node = current->Transform();
  const glm::vec3 position = node.Position();
  // The facing takes the vector as it came: only the speed is bounded by the clamp.
  node.LookAt(position + glm::vec3(pan.x, 0.0f, pan.y), glm::vec3(0.0f, 1.0f, 0.0f));
}

void Player::FixedUpdate() {
  if (!CanSteer()) return;
  engine::RigidBody* body = rbCharacter.Get();
  Character* current = character.Get();
  if (!body || !current) return;
  // The larger component sets the pace, so a full diagonal (1, 1) is no faster than (1, 0). A pan
  // of (0.6, -0.8) at speed 22.5 gives 18 units per second.
  const float step = speed * engine::Clock::kFixedStep * std::max(std::abs(_pan.x), std::abs(_pan.y));
  glm::vec3 target = body->Position() + current->Transform().Forward() * step;
  if (float half = 0.0f; HalfTrackWidth(half)) target.x = std::clamp(target.x, -half, half);
  body->MovePosition(target);
}

void Player::Update() {
  if (!CanSteer()) return;
  engine::RigidBody* body = rbCharacter.Get();
  float half = 0.0f;
  if (!body || !HalfTrackWidth(half)) return;
  engine::Node& node = body->Transform();
  glm::vec3 position = node.Position();
  // Physics can push the body past the edge after the clamped move. A position inside the track is
  // left untouched, so the node is written only when it needs correcting.
  if (position.x >= -half && position.x <= half) return;
  position.x = std::clamp(position.x, -half, half);
  node.SetPosition(position);
}

void Player::LoseOnTouch(const engine::SceneObject& toucher) {
  Character* current = character.Get();
  if (!IsPlaying() || !current || toucher.GetComponentInParent<Character>() != current) return;
  current->Lose();
}

void Player::Stop() {
  _pan = glm::vec2(0.0f);
  if (engine::RigidBody* body = rbCharacter.Get()) body->SetVelocity(glm::vec3(0.0f));
}

void Player::CanMove() { speed = _baseSpeed; }

void Player::ResetSpeed() {
  speed = BASE_SPEED;
  _baseSpeed = BASE_SPEED;
}

void Player::ChangeCharacter(CharacterType type) {
  const engine::Template* source = GetCharacterTemplate(type);
  if (!source) return;
  // The copy exists and its body is taken before the old character is destroyed. The character
  // reference still names the old one at that point and is overwritten only afterwards; Reset runs
  // last, when body, camera and reference all point to the copy.
  engine::SceneObject& copy = engine::Instantiate(GetScene(), *source, &Object());
  rbCharacter = copy.GetComponentInChildren<engine::RigidBody>();
  if (Character* previous = character.Get()) GetScene().Destroy(previous->Object());
  ChangeTargetCam(copy);
  Character* created = copy.GetComponentInChildren<Character>();
  character = created;
  if (created) created->Reset();
}

void Player::ChangeTargetCam(engine::SceneObject& target) {
  if (Cam* rig = cam().Get()) rig->Follow(target);
}

void Player::ChangeTargetCam(engine::Node& target) { ChangeTargetCam(target.Object()); }

void Player::GainStone(Power_e power) {
  if (Character* current = character.Get()) current->ActivatePower(power);
}

void Player::SwitchCharacter() {
  static constexpr CharacterType kCycle[] = {CharacterType::Zeve,   CharacterType::DiziZez, CharacterType::Ririze,
                                             CharacterType::Claws,  CharacterType::Vision,  CharacterType::Panther};
  static constexpr int kCycleLength = static_cast<int>(std::size(kCycle));
  // After the sixth character the index is 6, so the seventh call changes nothing but the index,
  // and the eighth starts again at Zeve.
  if (_switch >= kCycleLength) {
    _switch = 0;
    return;
  }
  ChangeCharacter(kCycle[_switch]);
  ++_switch;
}

const engine::Template* Player::GetCharacterTemplate(CharacterType type) const {
  for (const CharacterSelection& selection : _allCharacter) {
    // An entry of the right type but without a template is passed over, so a later duplicate can
    // still serve; otherwise the first match wins.
    if (selection.Type == type && selection.CharacterTemplate) return selection.CharacterTemplate.Get();
  }
  engine::log::Error("Character missing Player script list", Object().Name());
  return nullptr;
}

}  // namespace Orvane
