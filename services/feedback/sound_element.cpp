/*
 * Runs the teardown callback, if one is set, when the component is destroyed.
 */
#include "services/feedback/sound_element.h"

namespace Orvane::Velmora {

void SoundElement::OnDestroy() {
  if (onTeardownAction) onTeardownAction();
}

}  // namespace Orvane::Velmora
