/*
 * Moves particle systems and then trails forward by one scaled delta, each kind from its own list
 * gathered just before it runs.
 */
#include "platform/render/render_simulation.h"

#include "platform/render/particle_system.h"
#include "platform/render/trail_renderer.h"
#include "platform/scene/scene.h"

namespace engine {
namespace {

// Collected before running, so that nothing the simulation touches changes the walk.
template <class T>
std::vector<T*> ActiveComponents(Scene& scene) {
  std::vector<T*> found;
  for (T* component : scene.AllComponents<T>()) {
    // The check is made once while gathering, so a component disabled by an earlier one's step
    // still runs this time.
    if (component->IsActiveAndEnabled() && !component->IsBeingDestroyed()) found.push_back(component);
  }
  return found;
}

}  // namespace

void RenderSimulation::Advance(Scene& scene, float scaledDelta) {
  for (ParticleSystem* particles : ActiveComponents<ParticleSystem>(scene)) particles->Simulate(scaledDelta);
  for (TrailRenderer* trail : ActiveComponents<TrailRenderer>(scene)) trail->Simulate(scaledDelta);
}

}  // namespace engine
