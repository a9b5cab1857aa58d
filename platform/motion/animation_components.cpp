/*
 * Registers the animation component types under their names, and the clip and controller loaders
 * with the resource store it is given.
 */
#include "platform/motion/animation_components.h"

#include "platform/data/component_types.h"
#include "platform/data/resources.h"
#include "platform/motion/animation_clip.h"
#include "platform/motion/animator.h"
#include "platform/motion/animator_controller.h"
#include "platform/motion/constraints.h"

namespace engine {

void RegisterAnimationComponents() {
  ComponentTypes::Register<Animator>("Animator");
  ComponentTypes::Register<PositionConstraint>("PositionConstraint");
  ComponentTypes::Register<LookAtConstraint>("LookAtConstraint");
}

void RegisterAnimationResources(Resources& resources) {
  resources.RegisterLoader<AnimationClip>(".json", LoadAnimationClip);
  // Clips and controllers share one extension, so the type argument is what tells the two
  // registrations apart.
  resources.RegisterLoader<AnimatorController>(".json", LoadAnimatorController);
}

}  // namespace engine
