/*
 * Registers the component types of the game's five areas, core, player, level, menus and flow,
 * through each area's own registration function.
 */
#include "game/game_startup.h"

#include "game/core/game_core_components.h"
#include "game/flow/game_flow_components.h"
#include "game/level/game_level_components.h"
#include "game/menus/game_menus_components.h"
#include "game/player/game_player_components.h"

namespace Orvane {

void RegisterGame() {
  RegisterGameCoreComponents();
  RegisterGamePlayerComponents();
  RegisterGameLevelComponents();
  RegisterGameMenusComponents();
  RegisterGameFlowComponents();
}

}  // namespace Orvane
