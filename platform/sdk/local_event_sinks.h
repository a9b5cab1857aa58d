#pragma once
// The built-in app-analytics, attribution and social-network SDKs: each writes what it is
// told to its own journal (JSON lines in the data folder, and memory for tests) and answers
// its asynchronous calls through the shared deferred calls, in the next update at the
// earliest. Calls made before the SDK was started are refused with a warning, as a real
// SDK would ignore them.

#include <filesystem>
#include <functional>
#include <string>

#include "platform/sdk/app_analytics.h"
#include "platform/sdk/attribution.h"
#include "platform/sdk/deferred_calls.h"
#include "platform/sdk/event_journal.h"
#include "platform/sdk/social_network.h"

namespace engine {

class LocalAppAnalytics final : public AppAnalytics {
 public:
  LocalAppAnalytics(std::filesystem::path journalFile, DeferredCalls& calls, const UtcClock& utc);

  void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
  void SetCollectionEnabled(bool enabled) override;
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters = {}) override;

  bool CollectionEnabled() const { return collectionEnabled_; }
  const EventJournal& Journal() const { return journal_; }

 private:
  EventJournal journal_;
  DeferredCalls& calls_;
  bool collectionEnabled_ = false;
};

class LocalAttribution final : public Attribution {
 public:
  // `deepLink` is what RequestDeferredDeepLink hands back besides "is_first_session": an
  // organic install (no campaign) by default.
  LocalAttribution(std::filesystem::path journalFile, DeferredCalls& calls, const UtcClock& utc,
                   DeepLinkData deepLink = {});

  // Whether this launch is the first since the installation, which a real SDK keeps in its own
  // storage and the host tells this one; the deep link's "is_first_session" says it. Until
  // told, no launch is the first, so a host that never knows cannot count a player twice.
  void SetFirstLaunchSinceInstall(bool first) { firstLaunch_ = first; }

  std::string ServiceName() const override { return "Local Attribution"; }
  void Start(std::string apiKey) override;
  bool IsStarted() const override { return started_; }
  void SetCustomerUserId(std::string userId) override;
  void Connect() override;
  void RequestDeferredDeepLink(std::function<void(const DeepLinkData&)> done) override;
  void SubscribeToAdRevenue() override;
  void SendEvent(const std::string& name) override;
  void OptIn() override;
  void OptOut() override;

  const std::string& CustomerUserId() const { return customerUserId_; }
  const EventJournal& Journal() const { return journal_; }

 private:
  bool RequireStarted(const char* call);

  EventJournal journal_;
  DeferredCalls& calls_;
  DeepLinkData deepLink_;
  std::string customerUserId_;
  bool firstLaunch_ = false;
  bool started_ = false;
};

class LocalSocialNetwork final : public SocialNetwork {
 public:
  LocalSocialNetwork(std::filesystem::path journalFile, DeferredCalls& calls, const UtcClock& utc);

  bool IsInitialized() const override { return initialized_; }
  void Initialize(std::function<void()> onInitialized, std::function<void(bool isGameShown)> onHideGame) override;
  void ActivateApp() override;

  // Tests: the SDK's screens cover the game (false) or uncover it (true).
  void CoverGame(bool isGameShown);
  const EventJournal& Journal() const { return journal_; }

 private:
  EventJournal journal_;
  DeferredCalls& calls_;
  std::function<void(bool)> onHideGame_;
  bool initializing_ = false;
  bool initialized_ = false;
};

}  // namespace engine
