/*
 * Drives the attribution SDK found among the scene's services. The first Init that finds it stores
 * the pointer and starts it with the API key; that pointer then doubles as the mark that the SDK
 * was started, so events, consent changes and returns from the background do nothing while it is
 * null. Deep-link replies come back through a callback into the shared record.
 */
#include "services/monetisation/attribution_sdk_manager.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/scene/scene.h"
#include "services/core/ov_config.h"
#include "services/core/ov_manager.h"

namespace Orvane::Velmora {
namespace {

// Compares without regard to case, so "True" counts as true; other texts, "1" and the empty one
// included, count as false.
bool IsTrue(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text == "true";
}

}  // namespace

std::string AttributionSdkManager::API_KEY() {
  const OVManager* root = ovManager();
  return root ? root->ovConfig()->AttributionApiKey : std::string();
}

void AttributionSdkManager::Init() {
  if (!_attributionSdk) {
    _attributionSdk = GetScene().Services().Find<engine::Attribution>();
    if (!_attributionSdk) return;
    _attributionSdk->Start(API_KEY());
  }
  _attributionSdk->SetCustomerUserId(OVConfig::deviceKey());
  _attributionSdk->Connect();
  // The reply may come after this component is gone, so the callback holds a Ref and checks it
  // instead of capturing this.
  engine::Ref<AttributionSdkManager> self(this);
  _attributionSdk->RequestDeferredDeepLink([self](const engine::Attribution::DeepLinkData& data) {
    if (AttributionSdkManager* manager = self.Get()) manager->DeferredDeeplinkCallback(data);
  });
  if (!_subscribedToAdRevenue) {
    _attributionSdk->SubscribeToAdRevenue();
    _subscribedToAdRevenue = true;
  }
}

void AttributionSdkManager::OnApplicationPause(bool paused) {
  // Only an SDK the ads manager has started once starts again: a return before mediation is
  // ready must not start attribution ahead of it.
  if (!paused && _attributionSdk) Init();
}

void AttributionSdkManager::SendEvent(const std::string& eventName) {
  if (_attributionSdk) _attributionSdk->SendEvent(eventName);
}

void AttributionSdkManager::SetConsent(bool consent) {
  if (!_attributionSdk) return;
  if (consent) {
    _attributionSdk->OptIn();
  } else {
    _attributionSdk->OptOut();
  }
}

void AttributionSdkManager::DeferredDeeplinkCallback(const engine::Attribution::DeepLinkData& data) {
  AttributionData& record = *attributionData;
  record.is_init = true;
  // A key missing from the delivery leaves its member alone: null stays null, and since each Init
  // asks again, a value from an earlier delivery survives a later one without it.
  const auto copy = [&data](const char* key, std::optional<std::string>& member) {
    if (const auto found = data.find(key); found != data.end()) member = found->second;
  };
  copy("advertising_id", record.advertising_id);
  copy("ad_network", record.ad_network);
  copy("campaign_id", record.campaign_id);
  copy("campaign_name", record.campaign_name);
  copy("site_id", record.site_id);
  copy("referrer", record.referrer);
  copy("deferred_deeplink_url", record.deferred_deeplink_url);
  if (const auto found = data.find(kClickedLinkKey); found != data.end()) record.clicked_attribution_link = IsTrue(found->second);
  if (const auto found = data.find("is_first_session"); found != data.end()) record.is_first_session = IsTrue(found->second);
}

}  // namespace Orvane::Velmora
