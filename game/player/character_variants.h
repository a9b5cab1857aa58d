#pragma once
// The characters that differ from the base by one step at play start or on a footstep:
// Zeve starts holding Space and stomps, Panther runs half as fast again, Vision starts flying
// with Mind, Claws plays as the base. The Ririze looks use the base class unchanged.

#include "game/player/character.h"
#include "platform/data/asset.h"
#include "platform/data/template.h"

namespace Orvane {

class ZeveCharacter : public Character {
 public:
  // The big footstep lands this far ahead of the character, on the ground.
  static constexpr float FOOTSTEP_AHEAD = 5.0f;
  static constexpr float FOOTSTEP_HEIGHT = 0.5f;

  void InitCharacter() override;
  // Every footstep shakes the camera and leaves the heavy-footstep effect in the level.
  void FxWalk() override;

  template <class Fields>
  void Describe(Fields& fields);

 private:
  engine::Asset<engine::Template> fxFootStepBig;
};

class PantherCharacter : public Character {
 public:
  static constexpr float SPEED_BONUS = 1.5f;  // times both running speeds at play start

  void InitCharacter() override;
};

class VisionCharacter : public Character {
 public:
  void InitCharacter() override;
};

class ClawsCharacter : public Character {
 public:
  void InitCharacter() override {}
};

}  // namespace Orvane
