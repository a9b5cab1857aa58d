/*
 * Asks libepoxy, so a context must already be current.
 */
#include "platform/window/gl_api.h"

namespace engine {

bool DesktopGlContext() { return epoxy_is_desktop_gl(); }

}  // namespace engine
