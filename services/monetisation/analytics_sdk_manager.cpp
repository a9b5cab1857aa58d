/*
 * Enables collection only from inside the dependency check's callback; when the scene's services
 * hold no analytics SDK, nothing happens at all.
 */
#include "services/monetisation/analytics_sdk_manager.h"

#include "platform/scene/scene.h"
#include "platform/sdk/app_analytics.h"

namespace Orvane::Velmora {

void AnalyticsSdkManager::Start() {
  engine::AppAnalytics* sdk = GetScene().Services().Find<engine::AppAnalytics>();
  if (!sdk) return;
  sdk->CheckAndFixDependencies([sdk](engine::DependencyStatus) { sdk->SetCollectionEnabled(true); });
}

}  // namespace Orvane::Velmora
