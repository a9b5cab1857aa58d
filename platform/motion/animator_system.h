#pragma once
// Advances every animator of a scene, once per frame, after the routines: the frame driver's
// motion stage calls this with the frame's scaled delta.

namespace engine {

class Scene;

// Every active and enabled animator, in hierarchy order; animators woken by an event of
// another wait for the next frame.
void AdvanceAnimators(Scene& scene, float scaledDelta);

}  // namespace engine
