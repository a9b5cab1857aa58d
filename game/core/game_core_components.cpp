/*
 * Registers the core's four component types under the names templates give them. Game is left out
 * because its Describe is defined in game/flow, which registers it there.
 */
#include "game/core/game_core_components.h"

#include "game/core/data_manager.h"
#include "game/core/map_generator.h"
#include "game/core/resources_manager.h"
#include "platform/data/component_types.h"

namespace Orvane {

void RegisterGameCoreComponents() {
  engine::ComponentTypes::Register<OVBehaviour>("OVBehaviour");
  engine::ComponentTypes::Register<DataManager>("DataManager");
  engine::ComponentTypes::Register<ResourcesManager>("ResourcesManager");
  engine::ComponentTypes::Register<MapGenerator>("MapGenerator");
}

}  // namespace Orvane
