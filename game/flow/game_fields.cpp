// The state machine's fields as the templates set them. They live here because the references
// to the menus, the coin counter and the map are resolved by their types, which only this
// folder sees together.

#include "game/core/game.h"
#include "game/level/map.h"
#include "game/menus/coins.h"
#include "game/menus/menu_game.h"
#include "game/menus/menu_home.h"
#include "game/menus/menu_lose.h"
#include "game/menus/menu_win.h"
#include "platform/data/component_types.h"

namespace Orvane {

template <class Fields>
void Game::Describe(Fields& fields) {
  fields.Field("AllPowerLevel", AllPowerLevel);
  fields.Field("menuHome", menuHome);
  fields.Field("menuGame", menuGame);
  fields.Field("menuLose", menuLose);
  fields.Field("menuWin", menuWin);
  fields.Field("coins", coins);
  fields.Operation("Reset", &Game::Reset);
  fields.Operation("SetMap", &Game::SetMap);
  fields.Operation("SetMapPower", &Game::SetMapPower);
  fields.Operation("AddIndexUnlock", &Game::AddIndexUnlock);
}

template void Game::Describe(engine::FieldReader&);
template void Game::Describe(engine::FieldWriter&);
template void Game::Describe(engine::OperationCaller&);

}  // namespace Orvane
