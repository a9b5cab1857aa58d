/*
 * A fixed answer that needs no current context at all.
 */
#include "platform/window/gl_api.h"

namespace engine {

bool DesktopGlContext() { return false; }

}  // namespace engine
