#pragma once
// Switches the app-analytics SDK's data collection on once the SDK has checked its
// dependencies, whatever that check found.

#include "services/core/base_manager.h"

namespace Orvane::Velmora {

class AnalyticsSdkManager : public BaseManager {
 public:
  static constexpr int kExecutionOrder = -15;

  void Describe(auto&) {}

 protected:
  void Start() override;
};

}  // namespace Orvane::Velmora
