#pragma once
// The attribution (install measurement) port: named events, consent, and the deferred deep
// link that tells where the install came from. Callbacks run on the main thread from the
// SDK's per-frame update.
//
// Backends: LocalAttribution (built in: a JSON-lines journal in the data folder).

#include <functional>
#include <map>
#include <string>

namespace engine {

class Attribution {
 public:
  using DeepLinkData = std::map<std::string, std::string>;

  virtual ~Attribution() = default;
  // The service's name, as the session records name their measurement partner.
  virtual std::string ServiceName() const = 0;
  // Makes the SDK's instance for the service's API key; the other calls need it first.
  virtual void Start(std::string apiKey) = 0;
  virtual bool IsStarted() const = 0;
  virtual void SetCustomerUserId(std::string userId) = 0;
  virtual void Connect() = 0;
  virtual void RequestDeferredDeepLink(std::function<void(const DeepLinkData&)> done) = 0;
  // Lets the SDK see the ad mediation's paid impressions.
  virtual void SubscribeToAdRevenue() = 0;
  virtual void SendEvent(const std::string& name) = 0;
  virtual void OptIn() = 0;
  virtual void OptOut() = 0;
};

}  // namespace engine
