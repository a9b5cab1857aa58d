#pragma once
// What animation adds to the engine: its component types and resource loaders, registered
// once at engine start.

namespace engine {

class Resources;

// "Animator", "PositionConstraint", "LookAtConstraint".
void RegisterAnimationComponents();
// Animator controllers (AnimatorController) and clips (AnimationClip), both ".json" files.
void RegisterAnimationResources(Resources& resources);

}  // namespace engine
