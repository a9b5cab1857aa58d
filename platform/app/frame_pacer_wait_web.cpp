#include "platform/app/frame_pacer.h"

namespace engine {

// The browser calls each frame from its animation frames, which the display paces; a wait here
// would only spin the page's one thread.
void FramePacer::Pace() {}

}  // namespace engine
