#pragma once
// The attribution SDK's manager: starts the SDK with the game's API key and the device key as
// customer id, asks it where the install came from (the deferred deep link, kept in
// attributionData, which every session document shares) and lets it see the mediation's paid
// impressions. It starts again on each return from the background, reusing its instance.

#include <memory>
#include <string>

#include "platform/sdk/attribution.h"
#include "services/monetisation/attribution_data.h"
#include "services/monetisation/mmp_base_manager.h"

namespace Orvane::Velmora {

class AttributionSdkManager : public MmpBaseManager {
 public:
  // After the ads manager's, which its start follows.
  static constexpr int kExecutionOrder = -10;
  // The deep-link key that tells a click on one of the service's own links.
  static constexpr const char* kClickedLinkKey = "clicked_attribution_link";

  // The attribution service's key: the configuration's AttributionApiKey.
  static std::string API_KEY();

  void Init() override;
  void SendEvent(const std::string& eventName) override;
  void SetConsent(bool consent) override;
  void DeferredDeeplinkCallback(const engine::Attribution::DeepLinkData& data);

  const std::shared_ptr<AttributionData> attributionData = std::make_shared<AttributionData>();

  void Describe(auto&) {}

 protected:
  void OnApplicationPause(bool paused) override;

 private:
  engine::Attribution* _attributionSdk = nullptr;
  // The SDK sees the mediation's revenue through one subscription, whatever the restarts.
  bool _subscribedToAdRevenue = false;
};

}  // namespace Orvane::Velmora
