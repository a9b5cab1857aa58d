/*
 * Picks the launch policy that gives std::async work its own thread.
 */
#include "platform/app/off_thread.h"

namespace engine {

std::launch OffThread() { return std::launch::async; }

}  // namespace engine
