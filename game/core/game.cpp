#include "game/core/game.h"

namespace Orvane {

void Game::Awake() {
  OVBehaviour::Awake();
  SetGame(this);
}

}  // namespace Orvane
