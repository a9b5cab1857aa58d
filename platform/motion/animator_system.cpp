#include "platform/motion/animator_system.h"

#include <vector>

#include "platform/motion/animator.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene.h"

namespace engine {

void AdvanceAnimators(Scene& scene, float scaledDelta) {
  // Held weakly: an event may deactivate or destroy another animator's object mid-walk.
  std::vector<Ref<Animator>> animators;
  for (Animator* animator : scene.AllComponents<Animator>()) {
    if (animator->Object().ActiveInHierarchy()) animators.emplace_back(animator);
  }
  for (const Ref<Animator>& ref : animators) {
    Animator* animator = ref.Get();
    if (animator && animator->IsActiveAndEnabled() && !animator->IsBeingDestroyed()) animator->Advance(scaledDelta);
  }
}

}  // namespace engine
