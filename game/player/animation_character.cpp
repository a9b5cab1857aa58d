#include "game/player/animation_character.h"

#include "game/core/game_draws.h"
#include "game/player/character.h"
#include "game/player/player.h"

namespace Orvane {

void AnimationCharacter::Footstep() {
  PlayEffect("Footstep", EffectDraws(GetScene()).Range(MIN_PITCH, MAX_PITCH), VOLUME);
  // The player's current character: the relay sits on the model, the step's effect is the
  // character's own (Zeve stomps, the others do nothing).
  const Player* p = player().Get();
  if (Character* current = p ? p->character.Get() : nullptr) current->FxWalk();
}

}  // namespace Orvane
