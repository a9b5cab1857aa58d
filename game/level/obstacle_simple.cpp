/*
 * Passes a collision with an object tagged "Player" to the current player's LoseOnTouch; other
 * contacts, or having no player, do nothing.
 */
#include "game/level/obstacle_simple.h"

#include "game/player/player.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_object.h"

namespace Orvane {

void ObstacleSimple::OnCollisionEnter(engine::Collision& collision) {
  if (!collision.object.CompareTag("Player")) return;
  if (Player* p = player().Get()) p->LoseOnTouch(collision.object);
}

}  // namespace Orvane
