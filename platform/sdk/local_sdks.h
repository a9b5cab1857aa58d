#pragma once
// Every outside SDK's built-in stand-in, made together: what the host provides to the
// services when no real SDK is linked (the desktop, tests, the autoplay demo). The host calls
// Update once per frame with the frame's real duration; every SDK callback comes from there.
// Journals go to the data folder: sdk_app_analytics.jsonl, sdk_attribution.jsonl,
// sdk_social.jsonl, their lines stamped by the engine's UTC clock.

#include <filesystem>

#include "platform/sdk/deferred_calls.h"
#include "platform/sdk/headless_ad_presenter.h"
#include "platform/sdk/local_ad_network.h"
#include "platform/sdk/local_bidder.h"
#include "platform/sdk/local_event_sinks.h"

namespace engine {

struct LocalSdkSettings {
  std::filesystem::path dataDir;  // empty: journals in memory only
  LocalAdNetworkSettings ads;
  LocalBidderSettings bidder;
};

class LocalSdks {
 public:
  LocalSdks(const LocalSdkSettings& settings, const UtcClock& utc);
  LocalSdks(const LocalSdks&) = delete;
  LocalSdks& operator=(const LocalSdks&) = delete;

  void Update(double realSeconds);

  DeferredCalls calls;  // first: the sinks below answer through it
  // Shows the ads until the UI layer hands the network its overlay (SetPresenter).
  HeadlessAdPresenter headlessPresenter;
  LocalAdNetwork adNetwork;
  LocalBidder bidder;
  LocalAppAnalytics appAnalytics;
  LocalAttribution attribution;
  LocalSocialNetwork social;
};

}  // namespace engine
