/*
 * Registers the types and resource loaders of the services folders, then brings the services root
 * into the scene.
 */
#include "services/services_startup.h"

#include "platform/data/instantiate.h"
#include "services/core/ov_bootstrapper.h"
#include "services/feedback/feedback_services.h"
#include "services/monetisation/monetisation_services.h"
#include "services/ui/ui_services.h"

namespace Orvane::Velmora {

void RegisterServices(engine::Resources& resources) {
  OVBootstrapper::RegisterTypes(resources);
  RegisterFeedbackServices();
  RegisterMonetisationServices();
  RegisterUiServices(resources);
}

void StartServices(engine::Scene& scene) {
  // Registration comes first, so the types and loaders are already known when the root is created.
  RegisterServices(engine::ResourcesOf(scene));
  OVBootstrapper::ExecuteOVManager(scene);
}

}  // namespace Orvane::Velmora
