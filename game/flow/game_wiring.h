#pragma once
// The state machine's flow over the real player, level and menus, for the process.

#include "game/core/game_flow.h"

namespace Orvane {

GameFlow& GameWiring();

}  // namespace Orvane
