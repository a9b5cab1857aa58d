#pragma once
// Delayed calls by name: after `delaySeconds` of scaled time, call the operation `operation`
// that `target`'s type lists in its field description. The call is a routine owned by the
// target, so it is dropped if the target is deactivated or destroyed first.

#include <string>
#include <string_view>

#include "platform/scene/component.h"
#include "platform/time/routine.h"

namespace engine {

// An unknown operation is logged at once, naming the type and the operation, and nothing is
// scheduled.
RoutineId InvokeByName(Component& target, std::string_view operation, float delaySeconds);

}  // namespace engine
