#pragma once
// The push-notification manager: registers with the root so that the session record can ask
// for its status. Nothing schedules notifications on this platform.

#include <string>

#include "services/core/base_manager.h"

namespace Orvane::Velmora {

class PushNotificationManager : public BaseManager {
 public:
  static constexpr int kExecutionOrder = -15;

  void DeleteNotification(const std::string& key) { (void)key; }
  // Empty: the platform reports no authorisation status.
  std::string GetStatus() const { return {}; }

 protected:
  void Awake() override;
};

}  // namespace Orvane::Velmora
