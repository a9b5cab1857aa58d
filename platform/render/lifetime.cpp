/*
 * Sums clock deltas and destroys the object on the first update where the total reaches `seconds`.
 */
#include "platform/render/lifetime.h"

#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/time/clock.h"

namespace engine {

void Lifetime::Update() {
  elapsed_ += ClockOf(GetScene()).DeltaTime();
  if (elapsed_ >= seconds) GetScene().Destroy(Object());
}

}  // namespace engine
