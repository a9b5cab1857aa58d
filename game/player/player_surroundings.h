#pragma once
// What the player and its characters reach above their folder: the level they run through (its
// doors, its obstacles, its track and its end) and the in-game screens (the power overlays, the
// joystick, an ad stand-in). game/flow implements it and installs it for the process when the
// game registers its components; until then surroundings with nothing in them stand in, so the
// player and its characters run alone (as this folder's tests do).

#include <optional>
#include <vector>

#include "game/core/game.h"
#include "game/core/power.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace Orvane {

class Character;
class Stone;
class UiJoystick;

class PlayerSurroundings {
 public:
  virtual ~PlayerSurroundings() = default;

  // The object of the map in play, which effects left on the track are made under; null
  // without a map.
  virtual engine::SceneObject* MapObject(const Game& game) const = 0;
  // The map's ground, whose x scale is the track's width; null without one.
  virtual const engine::SceneObject* Ground(const Game& game) const = 0;
  // Every door still ahead on the map takes `power`.
  virtual void SetDoorsPower(Game& game, Power_e power) = 0;
  // The map's obstacles that are neither ground nor the saw at its end react to the snap.
  virtual void ClackObstacles(Game& game) = 0;
  // The end manager's wave made at the character, carrying its stones and extra waves; false,
  // with a log line naming what is missing, when the map cannot make one.
  virtual bool LaunchEnergyWave(Game& game, Character& character, const std::vector<engine::Ref<Stone>>& stones,
                                int additionalWaves) = 0;
  // Whether the object met is, or belongs to, an obstacle that can be destroyed.
  virtual bool IsDestroyableObstacle(const engine::SceneObject& object) const = 0;

  // The in-game menu's overlay for `power`; null for a power without one.
  virtual engine::SceneObject* PowerOverlay(const Game& game, Power_e power) const = 0;
  virtual UiJoystick* Joystick(const Game& game) const = 0;
  // What a stand-in for the ads that a host put in the scene says about a full-screen ad;
  // nothing when there is no stand-in and the ads manager answers.
  virtual std::optional<bool> StandInFullScreenAdVisible(const engine::Scene& scene) const = 0;
};

// The surroundings installed for the process; empty ones before InstallSurroundings.
PlayerSurroundings& Surroundings();
// `surroundings` must outlive every game; the registration of the game's components installs
// its own.
void InstallSurroundings(PlayerSurroundings& surroundings);

}  // namespace Orvane
