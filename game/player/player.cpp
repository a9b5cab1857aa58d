#include "game/player/player.h"

#include "game/player/cam.h"
#include "game/player/character.h"
#include "platform/data/instantiate.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"

namespace Orvane {

void Player::Awake() {
  OVBehaviour::Awake();
  SetPlayer(this);
  rbCharacter = Object().GetComponentInChildren<engine::RigidBody>();
  character = Object().GetComponentInChildren<Character>();
  _baseSpeed = BASE_SPEED;
}

void Player::Start() { speed = _baseSpeed; }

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

const engine::Template* Player::GetCharacterTemplate(CharacterType type) const {
  for (const CharacterSelection& selection : _allCharacter) {
    if (selection.Type == type && selection.CharacterTemplate) return selection.CharacterTemplate.Get();
  }
  engine::log::Error("Character missing Player script list", Object().Name());
  return nullptr;
}

}  // namespace Orvane
