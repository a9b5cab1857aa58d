#pragma once
// Passes measurement events and consent on to the attribution SDKs, which it starts once ad
// mediation is ready (the ads manager calls Init). Events reported before that wait here, in
// order, and go out at Init; whoever needs to know when an event was really handed over (the
// once-per-installation milestones) asks for a confirmation.
//
//   if (auto mmp = root->mmpManager()) mmp->SendEvent("20_game_launch");

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/ref.h"
#include "services/core/base_manager.h"
#include "services/core/manager_ports.h"
#include "services/monetisation/attribution_sdk_manager.h"

namespace Orvane::Velmora {

class MmpManager : public BaseManager, public MmpEventPort {
 public:
  static constexpr int kExecutionOrder = -15;

  void Init() override;
  void SendEvent(const std::string& eventName) override;
  void SendEventAndConfirm(const std::string& eventName, std::function<void()> onHandedOver) override;
  void SetConsent(bool consent);
  bool IsInit() const override { return _isInit; }

  // Set in the template; null leaves attribution off.
  engine::Ref<AttributionSdkManager> attributionSdkManager;

  void Describe(auto& fields) { fields.Field("attributionSdkManager", attributionSdkManager); }

 protected:
  void Awake() override;

 private:
  struct Waiting {
    std::string eventName;
    std::function<void()> onHandedOver;
  };
  void HandOver(const std::string& eventName);

  std::vector<engine::Ref<MmpBaseManager>> _mmps;
  std::vector<Waiting> _waiting;
  bool _isInit = false;
};

}  // namespace Orvane::Velmora
