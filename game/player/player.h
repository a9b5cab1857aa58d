#pragma once
// Owns the current playable character: swaps it by type, holds the running speeds and stops it.
// Steering from the joystick builds on this.

#include <vector>

#include <glm/vec2.hpp>

#include "game/core/character_type.h"
#include "game/core/ov_behaviour.h"
#include "game/player/character_selection.h"
#include "platform/data/template.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

namespace Orvane {

class Character;

class Player : public OVBehaviour {
 public:
  static constexpr int kExecutionOrder = -1;
  static constexpr float BASE_SPEED = 22.5f;

  engine::Ref<Character> character;
  // The body that is moved: the current character's first one.
  engine::Ref<engine::RigidBody> rbCharacter;
  float speed = 0.0f;

  float baseSpeed() const { return _baseSpeed; }
  void SetBaseSpeed(float value) { _baseSpeed = value; }

  // Joystick direction and body velocity to zero.
  void Stop();
  // Back to the base speed after a pause.
  void CanMove();
  // Both speeds back to BASE_SPEED, as a fresh level starts.
  void ResetSpeed();
  // Replaces the current character by a new copy of the template for `type`, under the player.
  // A type without a template changes nothing.
  void ChangeCharacter(CharacterType type);
  void ChangeTargetCam(engine::SceneObject& target);

  const glm::vec2& pan() const { return _pan; }

  void Describe(auto& fields) { fields.Field("_allCharacter", _allCharacter); }

 protected:
  void Awake() override;
  void Start() override;

 private:
  const engine::Template* GetCharacterTemplate(CharacterType type) const;

  glm::vec2 _pan{0.0f};
  float _baseSpeed = BASE_SPEED;
  std::vector<CharacterSelection> _allCharacter;
};

}  // namespace Orvane
