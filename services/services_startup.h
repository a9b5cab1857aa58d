#pragma once
// The services' start-up as the host runs it: every services folder makes its types known and
// its resources loadable, then the services root is copied in before the game scene loads.

namespace engine {
class Resources;
class Scene;
}  // namespace engine

namespace Orvane::Velmora {

// Type registration is process-wide; loaders belong to one engine's cache, so call this once
// per engine.
void RegisterServices(engine::Resources& resources);
// RegisterServices, then the root ("OVManager") is copied into `scene` and kept across scenes.
void StartServices(engine::Scene& scene);

}  // namespace Orvane::Velmora
