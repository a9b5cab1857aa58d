/*
 * Journals each accepted analytics, attribution or social-network call and answers asynchronous
 * ones by posting lambdas to a DeferredCalls queue, so a callback runs from that queue's update
 * and not inside the request. The queue is held by reference and must outlive these objects.
 * LocalAttribution drops calls until Start has received a non-empty key, and LocalSocialNetwork
 * drops ActivateApp until its posted start-up has run; LocalAppAnalytics has no such gate.
 */
#include "platform/sdk/local_event_sinks.h"

#include <utility>

#include "platform/scene/log.h"

namespace engine {

LocalAppAnalytics::LocalAppAnalytics(std::filesystem::path journalFile, DeferredCalls& calls, const UtcClock& utc)
    : journal_(std::move(journalFile), utc), calls_(calls) {}

void LocalAppAnalytics::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
  journal_.Record(JournalKind::Call, "check_dependencies");
  // Captures the callback alone, not `this`, so the answer does not depend on this object's state.
  calls_.Post(0, [done = std::move(done)] {
    if (done) done(DependencyStatus::Available);
  });
}

void LocalAppAnalytics::SetCollectionEnabled(bool enabled) {
  collectionEnabled_ = enabled;
  journal_.Record(JournalKind::Call, "set_collection_enabled", {{"enabled", enabled}});
}

void LocalAppAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  if (name.empty()) {
    log::Warning("LocalAppAnalytics: an event without a name was dropped");
    return;
  }
  // Starts as an object so that an event without parameters records {} and not null. Insertion
  // order is kept; a repeated name keeps its first place and takes the last value, so a=1, b=2,
  // a=3 gives {"a":3,"b":2}.
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  for (const AnalyticsParameter& parameter : parameters) {
    std::visit([&](const auto& value) { values[parameter.name] = value; }, parameter.value);
  }
  journal_.Record(JournalKind::Event, name, std::move(values));
}

LocalAttribution::LocalAttribution(std::filesystem::path journalFile, DeferredCalls& calls, const UtcClock& utc,
                                   DeepLinkData deepLink)
    : journal_(std::move(journalFile), utc), calls_(calls), deepLink_(std::move(deepLink)) {}

// Gate for calls that need Start. On false the warning naming `call` is already logged, and the
// caller must return without journalling or changing state.
bool LocalAttribution::RequireStarted(const char* call) {
  if (started_) return true;
  log::Warning(std::string("LocalAttribution: ") + call + " before Start was ignored");
  return false;
}

void LocalAttribution::Start(std::string apiKey) {
  if (apiKey.empty()) {
    log::Warning("LocalAttribution: Start without an API key was ignored");
    return;
  }
  // Nothing clears this flag, so a later Start with an empty key leaves the SDK started.
  started_ = true;
  journal_.Record(JournalKind::Call, "start");  // the key itself stays out of the journal
}

void LocalAttribution::SetCustomerUserId(std::string userId) {
  if (!RequireStarted("SetCustomerUserId")) return;
  customerUserId_ = std::move(userId);
  // Reads the member because `userId` has just been moved from.
  journal_.Record(JournalKind::Call, "set_customer_user_id", {{"user_id", customerUserId_}});
}

void LocalAttribution::Connect() {
  if (RequireStarted("Connect")) journal_.Record(JournalKind::Call, "connect");
}

void LocalAttribution::RequestDeferredDeepLink(std::function<void(const DeepLinkData&)> done) {
  if (!RequireStarted("RequestDeferredDeepLink")) return;
  journal_.Record(JournalKind::Call, "request_deferred_deep_link");
  // Holds `this`, so this object must still exist when the queue runs the call.
  calls_.Post(0, [this, done = std::move(done)] {
    if (!done) return;
    // Built when the call runs, so a SetFirstLaunchSinceInstall made after the request still
    // counts. Working on a copy leaves deepLink_ as configured, and the flag replaces any
    // "is_first_session" the host put there.
    DeepLinkData answer = deepLink_;
    answer["is_first_session"] = firstLaunch_ ? "true" : "false";
    done(answer);
  });
}

void LocalAttribution::SubscribeToAdRevenue() {
  if (RequireStarted("SubscribeToAdRevenue")) journal_.Record(JournalKind::Call, "subscribe_ad_revenue");
}

void LocalAttribution::SendEvent(const std::string& name) {
  if (!RequireStarted("SendEvent")) return;
  if (name.empty()) {
    log::Warning("LocalAttribution: an event without a name was dropped");
    return;
  }
  journal_.Record(JournalKind::Event, name);
}

void LocalAttribution::OptIn() {
  if (RequireStarted("OptIn")) journal_.Record(JournalKind::Call, "consent", {{"granted", true}});
}

void LocalAttribution::OptOut() {
  if (RequireStarted("OptOut")) journal_.Record(JournalKind::Call, "consent", {{"granted", false}});
}

LocalSocialNetwork::LocalSocialNetwork(std::filesystem::path journalFile, DeferredCalls& calls, const UtcClock& utc)
    : journal_(std::move(journalFile), utc), calls_(calls) {}

void LocalSocialNetwork::Initialize(std::function<void()> onInitialized,
                                    std::function<void(bool isGameShown)> onHideGame) {
  // Stored ahead of the guard, so a repeated call replaces the hide handler but does not start up
  // again or call its own onInitialized.
  onHideGame_ = std::move(onHideGame);
  if (initializing_) return;
  initializing_ = true;
  journal_.Record(JournalKind::Call, "initialize");
  calls_.Post(0, [this, onInitialized = std::move(onInitialized)] {
    // Set before the callback, so a handler that calls ActivateApp straight away is accepted.
    initialized_ = true;
    if (onInitialized) onInitialized();
  });
}

void LocalSocialNetwork::ActivateApp() {
  if (!initialized_) {
    log::Warning("LocalSocialNetwork: ActivateApp before initialisation was ignored");
    return;
  }
  journal_.Record(JournalKind::Event, "activate_app");
}

void LocalSocialNetwork::CoverGame(bool isGameShown) {
  if (!onHideGame_) return;
  calls_.Post(0, [this, isGameShown] {
    // Tested again because Initialize may have replaced the handler since the post; the one
    // current now is called.
    if (onHideGame_) onHideGame_(isGameShown);
  });
}

}  // namespace engine
