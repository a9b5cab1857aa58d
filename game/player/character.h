#pragma once
// The component at the root of every character template: its outcomes (losing on an obstacle,
// winning at the finish) and its reset. Powers and stones build on this.

#include <glm/vec3.hpp>

#include "game/core/ov_behaviour.h"
#include "platform/physics/collider.h"

namespace Orvane {

class Character : public OVBehaviour {
 public:
  static constexpr float LOSE_DELAY = 1.0f;  // seconds of game time from the hit to the Lose state

  // False from the moment the character loses or wins, until the next Reset.
  bool isAlive() const { return _isAlive; }
  void SetIsAlive(bool value) { _isAlive = value; }

  // Returns the character to its starting state; the player runs it right after creating it.
  virtual void Reset();
  // Called when play starts; variants give themselves a starting power here.
  virtual void InitCharacter() {}
  virtual void SetNormal();
  virtual void Stop();
  virtual void Clack();
  // Only the first outcome of a level counts: both do nothing once the character is not alive.
  virtual void Lose();
  virtual void Win();
  virtual void End();

  void Describe(auto& fields) { fields.Field("_initPos", _initPos); }

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(engine::Collision& collision) override;

 private:
  glm::vec3 _initPos{0.0f, 4.63f, 0.0f};
  bool _isAlive = true;
};

}  // namespace Orvane
