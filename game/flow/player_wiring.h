#pragma once
// The player's surroundings over the real level and menus, for the process.

#include "game/player/player_surroundings.h"

namespace Orvane {

PlayerSurroundings& PlayerWiring();

}  // namespace Orvane
