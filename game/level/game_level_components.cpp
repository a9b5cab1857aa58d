/*
 * Registers the level's component types, pairing each C++ class with the name string that
 * identifies it. The calls do not use one another's results.
 */
#include "game/level/game_level_components.h"

#include "game/level/activable_button.h"
#include "game/level/activable_door.h"
#include "game/level/door.h"
#include "game/level/end_manager.h"
#include "game/level/energy_wave.h"
#include "game/level/ground.h"
#include "game/level/map.h"
#include "game/level/obstacle_block.h"
#include "game/level/obstacle_simple.h"
#include "game/level/power_impacted.h"
#include "game/level/wall_end.h"
#include "game/level/wall_end_manager.h"
#include "platform/data/component_types.h"

namespace Orvane {

// A new level component needs its own line here, with its header included above, before templates
// can use it.
void RegisterGameLevelComponents() {
  engine::ComponentTypes::Register<Map>("Map");
  engine::ComponentTypes::Register<Door>("Door");
  engine::ComponentTypes::Register<PowerImpacted>("PowerImpacted");
  engine::ComponentTypes::Register<EndManager>("EndManager");
  engine::ComponentTypes::Register<EnergyWave>("EnergyWave");
  engine::ComponentTypes::Register<WallEndManager>("WallEndManager");
  // The underscore belongs to the registered name; the tag that EnergyWave looks for on wall
  // colliders, "WallEnd", is a separate string.
  engine::ComponentTypes::Register<Wall_End>("Wall_End");
  engine::ComponentTypes::Register<ActivableButton>("ActivableButton");
  engine::ComponentTypes::Register<ActivableDoor>("ActivableDoor");
  engine::ComponentTypes::Register<ObstacleSimple>("ObstacleSimple");
  engine::ComponentTypes::Register<Ground>("Ground");
  engine::ComponentTypes::Register<ObstacleBlock>("ObstacleBlock");
}

}  // namespace Orvane
