#include "game/level/obstacle_simple.h"

#include "game/player/character.h"
#include "game/player/player.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_object.h"

namespace Orvane {

void ObstacleSimple::OnCollisionEnter(engine::Collision& collision) {
  if (!collision.object.CompareTag("Player")) return;
  if (Player* p = player().Get()) {
    if (Character* character = p->character.Get()) character->Lose();
  }
}

}  // namespace Orvane
