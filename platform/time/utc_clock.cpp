/*
 * Finds the scene's UTC clock in its services on each call.
 */
#include "platform/time/utc_clock.h"

#include "platform/scene/scene.h"

namespace engine {

const UtcClock& UtcClockOf(const Scene& scene) { return scene.Services().Get<UtcClock>(); }

}  // namespace engine
