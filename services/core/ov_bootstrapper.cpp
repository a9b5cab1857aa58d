/*
 * Brings the services up from data. Types and the configuration loader are registered first, then
 * the preference store is bound, and last the root template is copied into the scene. The order
 * matters: the template names component types that must be registered by then, and the data
 * manager's Awake reads the store.
 */
#include "services/core/ov_bootstrapper.h"

#include "platform/data/component_types.h"
#include "platform/data/instantiate.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "services/core/a_data_manager.h"
#include "services/core/ov_config.h"
#include "services/core/ov_data_manager.h"
#include "services/core/ov_manager.h"
#include "services/core/push_notification_manager.h"

namespace Orvane::Velmora {

namespace {
constexpr const char* kRootTemplate = "OVManager";
}  // namespace

void OVBootstrapper::RegisterTypes(engine::Resources& resources) {
  engine::ComponentTypes::Register<OVManager>("OVManager");
  engine::ComponentTypes::Register<OVDataManager>("OVDataManager");
  engine::ComponentTypes::Register<PushNotificationManager>("PushNotificationManager");
  RegisterOVConfigLoader(resources);
}

void OVBootstrapper::ExecuteOVManager(engine::Scene& scene) {
  engine::Resources& resources = engine::ResourcesOf(scene);
  RegisterTypes(resources);
  Orvane::ADataManager::UseStore(scene.Services().Find<engine::PrefsStore>());
  // A repeated call gets this far, so it renews the registrations and the store binding but leaves
  // the existing root as it is.
  if (OVManager::instance()) return;
  const auto root = resources.Load<engine::Template>(kRootTemplate);
  // The loader has said why; the game runs without its services.
  if (!root) return;
  engine::SceneObject& copy = engine::Instantiate(scene, *root);
  scene.KeepAcrossScenes(copy);
}

}  // namespace Orvane::Velmora
