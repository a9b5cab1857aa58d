#include "game/player/animation_character.h"

#include "game/player/character.h"
#include "game/player/player.h"
#include "platform/scene/random.h"

namespace Orvane {

void AnimationCharacter::Footstep() {
  PlayEffect("Footstep", engine::random::Range(MIN_PITCH, MAX_PITCH), VOLUME);
  // The player's current character: the relay sits on the model, the step's effect is the
  // character's own (Zeve stomps, the others do nothing).
  const Player* p = player().Get();
  if (Character* current = p ? p->character.Get() : nullptr) current->FxWalk();
}

}  // namespace Orvane
