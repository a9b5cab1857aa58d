#pragma once
// The services' start-up: the host calls ExecuteOVManager once, before it loads the game scene.

namespace engine {
class Resources;
class Scene;
}  // namespace engine

namespace Orvane::Velmora {

class OVBootstrapper {
 public:
  OVBootstrapper() = delete;

  // Registers the core's types, binds the preference store and, when there is no root yet,
  // copies the "OVManager" template into `scene` and keeps it across scene changes. Managers of
  // other services folders register their own types before this call, since the template
  // names them.
  static void ExecuteOVManager(engine::Scene& scene);
  // The component types and the configuration loader of the core; safe to call again.
  static void RegisterTypes(engine::Resources& resources);
};

}  // namespace Orvane::Velmora
