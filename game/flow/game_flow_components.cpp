/*
 * Registers Game, then installs the game's flow and the player's surroundings, replacing the
 * do-nothing flow of game/core.
 */
#include "game/flow/game_flow_components.h"

#include "game/core/game.h"
#include "game/flow/game_wiring.h"
#include "game/flow/player_wiring.h"
#include "platform/data/component_types.h"

namespace Orvane {

void RegisterGameFlowComponents() {
  engine::ComponentTypes::Register<Game>("Game");
  InstallGameFlow(GameWiring());
  InstallSurroundings(PlayerWiring());
}

}  // namespace Orvane
