#include "game/level/wall_end_manager.h"

#include "platform/data/component_types.h"

namespace Orvane {

template <class Fields>
void WallEndManager::Describe(Fields& fields) {
  fields.Operation("InitWall", &WallEndManager::InitWall);
}

template void WallEndManager::Describe(engine::FieldReader&);
template void WallEndManager::Describe(engine::FieldWriter&);
template void WallEndManager::Describe(engine::OperationCaller&);

void WallEndManager::InitWall() {}

}  // namespace Orvane
