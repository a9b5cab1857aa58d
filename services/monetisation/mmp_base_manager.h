#pragma once
// The base of each attribution (install measurement) SDK's manager: MmpManager starts them all
// together once ad mediation is ready and passes every event and consent change to each.

#include "services/core/base_manager.h"

#include <string>

namespace Orvane::Velmora {

class MmpBaseManager : public BaseManager {
 public:
  // Starts the SDK, or starts it again (on a return from the background).
  virtual void Init() = 0;
  virtual void SendEvent(const std::string& eventName) = 0;
  virtual void SetConsent(bool consent) = 0;
};

}  // namespace Orvane::Velmora
