#include "game/player/character_variants.h"

#include "game/core/game.h"
#include "game/player/player_surroundings.h"
#include "game/player/cam.h"
#include "game/player/player.h"
#include "platform/data/component_types.h"
#include "platform/data/instantiate.h"

namespace Orvane {

template <class Fields>
void ZeveCharacter::Describe(Fields& fields) {
  Character::Describe(fields);
  fields.Field("fxFootStepBig", fxFootStepBig);
}

template void ZeveCharacter::Describe(engine::FieldReader&);
template void ZeveCharacter::Describe(engine::FieldWriter&);
template void ZeveCharacter::Describe(engine::OperationCaller&);

void ZeveCharacter::InitCharacter() { ActivatePower(Power_e::Space); }

void ZeveCharacter::FxWalk() {
  if (Cam* c = cam().Get()) c->CamShake();
  const engine::Template* fx = fxFootStepBig.Get();
  const Game* g = game().Get();
  engine::SceneObject* mapObject = g ? Surroundings().MapObject(*g) : nullptr;
  if (!fx) return;
  // The local position under the player: the character's place on the track, whatever the rig.
  const glm::vec3 local = Transform().LocalPosition();
  const glm::vec3 at{local.x, FOOTSTEP_HEIGHT, local.z + FOOTSTEP_AHEAD};
  engine::Instantiate(GetScene(), *fx, mapObject, engine::Placement{at, fx->Root().rotation});
}

void PantherCharacter::InitCharacter() {
  if (Player* p = player().Get()) {
    // CanMove copies the base speed back into speed, so both are scaled, 22.5 to 33.75; calling
    // this again without ResetSpeed would compound to 50.625.
    p->speed *= SPEED_BONUS;
    p->SetBaseSpeed(p->baseSpeed() * SPEED_BONUS);
  }
}

void VisionCharacter::InitCharacter() { ActivatePower(Power_e::Mind); }

}  // namespace Orvane
