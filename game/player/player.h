#pragma once
// Owns the current playable character: swaps it by type, holds the running speeds, and steers
// it from the joystick. The character advances only while the joystick is held, in the
// direction it points, at a speed that grows with the larger of the joystick's two components,
// and is kept inside the width of the track.

#include <vector>

#include <glm/vec2.hpp>

#include "game/core/character_type.h"
#include "game/core/ov_behaviour.h"
#include "game/core/power.h"
#include "game/player/character_selection.h"
#include "platform/data/template.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

namespace Orvane {

class Character;

class Player : public OVBehaviour {
 public:
  static constexpr int kExecutionOrder = -1;
  // Scene units per second.
  static constexpr float BASE_SPEED = 22.5f;

  engine::Ref<Character> character;
  // The body that is moved: the current character's first one.
  engine::Ref<engine::RigidBody> rbCharacter;
  float speed = 0.0f;

  float baseSpeed() const { return _baseSpeed; }
  void SetBaseSpeed(float value) { _baseSpeed = value; }

  // Steers: keeps the joystick vector (each component clamped to [-1, 1]) and turns the
  // character towards it. Only while playing.
  void Rotate(glm::vec2 pan);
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
  void ChangeTargetCam(engine::Node& target);
  // The power at once, without a door's pause and pickup; for scene bindings.
  void GainStone(Power_e power);
  // A deadly obstacle was touched by `toucher`: the current character loses, but only while
  // playing and only when it is the one that touched. A character on its way out (replaced at
  // a retry, removed only at the end of the frame) may still touch the fresh map's obstacles.
  void LoseOnTouch(const engine::SceneObject& toucher);

  const glm::vec2& pan() const { return _pan; }
  // An interstitial or rewarded ad covers the game: whatever moves on its own holds meanwhile.
  bool IsFullScreenAdVisible() const;

  // Operations by name take no argument, so a binding that grants one power names it.
  void Describe(auto& fields) {
    fields.Field("_allCharacter", _allCharacter);
    fields.Operation("GainStoneSoul", &Player::GainStoneOf<Power_e::Soul>);
    fields.Operation("GainStoneTime", &Player::GainStoneOf<Power_e::Time>);
    fields.Operation("GainStoneReality", &Player::GainStoneOf<Power_e::Reality>);
    fields.Operation("GainStoneSpace", &Player::GainStoneOf<Power_e::Space>);
    fields.Operation("GainStoneMind", &Player::GainStoneOf<Power_e::Mind>);
    fields.Operation("GainStonePower", &Player::GainStoneOf<Power_e::Power>);
    fields.Operation("SwitchCharacter", &Player::SwitchCharacter);
  }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  const engine::Template* GetCharacterTemplate(CharacterType type) const;
  template <Power_e P>
  void GainStoneOf() { GainStone(P); }
  // Shows the characters one after another, then leaves the character alone once, and again.
  void SwitchCharacter();
  // Playing, a living character, and no full-screen ad over the game.
  bool CanSteer() const;
  bool IsPlaying() const;
  // Half the track's width, or nothing when the level has no ground to measure.
  bool HalfTrackWidth(float& half) const;

  glm::vec2 _pan{0.0f};
  float _baseSpeed = BASE_SPEED;
  std::vector<CharacterSelection> _allCharacter;
  int _switch = 0;
};

}  // namespace Orvane
