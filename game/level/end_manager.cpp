/*
 * Stores itself on the game singleton as the level's end at creation, then at first activation
 * switches on its wall row and has it set up.
 */
#include "game/level/end_manager.h"

#include "game/core/game.h"
#include "game/level/wall_end_manager.h"
#include "platform/data/component_types.h"
#include "platform/scene/scene_object.h"

namespace Orvane {

template <class Fields>
void EndManager::Describe(Fields& fields) {
  fields.Field("_wManager", _wManager);
  fields.Field("_energyWave", _energyWave);
}

template void EndManager::Describe(engine::FieldReader&);
template void EndManager::Describe(engine::FieldWriter&);
template void EndManager::Describe(engine::OperationCaller&);

void EndManager::Awake() {
  OVBehaviour::Awake();
  // The state machine runs earlier, so it is already registered.
  if (Game* g = game().Get()) g->endManager = this;
}

void EndManager::Start() {
  WallEndManager* walls = _wManager.Get();
  if (!walls) return;
  // The row is switched on before InitWall, so the set-up runs on an activated object.
  walls->Object().SetActive(true);
  walls->InitWall();
}

}  // namespace Orvane
