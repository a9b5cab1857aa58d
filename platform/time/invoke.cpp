/*
 * Checks the operation on the target's type right away, then leaves the wait and the call to a
 * routine.
 */
#include "platform/time/invoke.h"

#include "platform/data/component_types.h"
#include "platform/scene/log.h"
#include "platform/scene/scene_object.h"
#include "platform/time/routine_scheduler.h"

namespace engine {
namespace {

// The name is a string by value because the coroutine frame must keep it through the wait, when
// the caller's string_view may no longer be valid.
Routine CallLater(Component& target, const ComponentType& type, std::string operation, float delaySeconds) {
  co_await WaitForSeconds{delaySeconds};
  type.CallOperation(target, operation);
}

}  // namespace

RoutineId InvokeByName(Component& target, std::string_view operation, float delaySeconds) {
  const ComponentType* type = ComponentTypes::Of(target);
  if (!type || !type->HasOperation(target, operation)) {
    log::Error("no operation \"" + std::string(operation) + "\" to invoke on " +
                   (type ? type->Name() : std::string("an unregistered component")),
               target.Object().Name());
    return {};
  }
  return StartRoutine(target, CallLater(target, *type, std::string(operation), delaySeconds));
}

}  // namespace engine
