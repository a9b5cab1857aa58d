#pragma once
// What the state machine and the saved data ask of the folders above them - the player, the
// level and the menus - at the steps of a state change. game/flow implements it and installs
// it for the process when the game registers its components; until then a flow that does
// nothing stands in, so the state machine and the saved data run alone (as this folder's tests
// do). Each call is one effect of a step, made at the place the step names, so the order of
// effects is the state machine's and nobody else's.

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "game/core/character_type.h"
#include "game/core/game.h"
#include "game/core/power.h"
#include "platform/scene/scene_object.h"

namespace Orvane {

class GameFlow {
 public:
  virtual ~GameFlow() = default;

  // The player and its character.
  virtual void ChangeCharacter(Game& game, CharacterType type) = 0;
  virtual void InitCharacter(Game& game) = 0;

  // The four main menus: each menu's own Hide, in the order home, game, lose, win; then the
  // Display of the one that belongs to `state`.
  virtual void HideAllMenus(Game& game) = 0;
  virtual void DisplayMenu(Game& game, Game::States state) = 0;
  // The win menu's multiplier and colour, which the finish sets before the state becomes Win.
  virtual void SetWinMultiplier(Game& game, int multiplier) = 0;
  virtual void SetWinColour(Game& game, glm::vec4 colour) = 0;

  // The level in play, held in game.map.
  virtual void DestroyMap(Game& game) = 0;
  virtual void TakeMap(Game& game, engine::SceneObject& copy) = 0;
  // Whether game.map can be played; says why not in the log.
  virtual bool LevelReady(const Game& game) const = 0;
  // The map's name for the log, "none" without one.
  virtual std::string MapName(const Game& game) const = 0;
  // Every power-reactive obstacle under the game object starts listening to the character.
  virtual void SubscribeObstacles(Game& game) = 0;
  // The power of each door of the current map, in scene order, passed doors included.
  virtual std::vector<Power_e> DoorPowers(const Game& game) const = 0;

  // The coin counter's change event, raised on each change of the saved balance.
  virtual void CoinsChanged(Game& game, int value, bool add) = 0;
};

// The flow installed for the process; one that does nothing before InstallGameFlow.
GameFlow& Flow();
// `flow` must outlive every game; the registration of the game's components installs its own.
void InstallGameFlow(GameFlow& flow);

}  // namespace Orvane
