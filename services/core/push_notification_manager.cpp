/*
 * Gives the services root a reference to this manager on waking; without a root, nothing is
 * registered.
 */
#include "services/core/push_notification_manager.h"

#include "services/core/ov_manager.h"

namespace Orvane::Velmora {

void PushNotificationManager::Awake() {
  if (OVManager* root = ovManager()) root->SetPushNotificationManager(engine::Ref<PushNotificationManager>(this));
}

}  // namespace Orvane::Velmora
