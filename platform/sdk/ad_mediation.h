#pragma once
// The ad-mediation port: interstitial, rewarded and banner ads from one SDK, with its consent
// service and debugger screen. It has exactly what the ads manager uses. Every event arrives
// on the main thread, from the SDK's per-frame update, never inside the call that caused it.
//
// Backends: LocalAdNetwork (built in: simulated fill, latency and revenue).

#include <functional>
#include <optional>
#include <string>

#include "platform/scene/event.h"

namespace engine {

// One impression, as every ad event reports it.
struct AdInfo {
  std::string adUnitId;
  std::string format;  // "INTER", "REWARDED" or "BANNER"
  std::string networkName;
  std::string networkPlacement;
  std::string placement;
  std::string creativeId;
  double revenue = 0;  // US dollars this impression earned; 0 until it is shown
};

struct AdError {
  int code = 0;
  std::string message;
};

// Where the user is, for the consent rules.
enum class ConsentGeography { Unknown, Gdpr, Other };

// Handed over when the SDK has finished initialising.
struct MediationConfiguration {
  std::string countryCode;  // ISO 3166 alpha-2, upper case
  ConsentGeography consentGeography = ConsentGeography::Unknown;
};

struct FullScreenAdEvents {
  Event<const std::string& /*adUnitId*/, const AdInfo&> loaded;
  Event<const std::string&, const AdError&> loadFailed;
  Event<const std::string&, const AdError&, const AdInfo&> displayFailed;
  Event<const std::string&, const AdInfo&> displayed;
  Event<const std::string&, const AdInfo&> hidden;
  Event<const std::string&, const AdInfo&> clicked;
  Event<const std::string&, const AdInfo&> revenuePaid;
};

struct RewardedAdEvents : FullScreenAdEvents {
  // Only for an ad watched to the end; it comes before the hidden event.
  Event<const std::string&, const AdInfo&> rewardReceived;
};

struct BannerAdEvents {
  Event<const std::string&, const AdInfo&> loaded;
  Event<const std::string&, const AdInfo&> clicked;
  Event<const std::string&, const AdInfo&> revenuePaid;
};

enum class BannerPosition { BottomCenter };

// The consent flow the SDK shows to a user who already has a consent on record.
class ConsentService {
 public:
  virtual ~ConsentService() = default;
  // `done` receives the error when the flow could not be shown or completed, else nothing.
  virtual void ShowConsentFlowForExistingUser(std::function<void(std::optional<AdError>)> done) = 0;
};

class AdMediation {
 public:
  virtual ~AdMediation() = default;

  // Raised once, after Initialize, when the SDK is ready to load.
  Event<const MediationConfiguration&> initialized;
  FullScreenAdEvents interstitialEvents;
  RewardedAdEvents rewardedEvents;
  BannerAdEvents bannerEvents;

  // The mediation platform's name, as the session records name it.
  virtual std::string PlatformName() const = 0;
  virtual void SetUserId(std::string userId) = 0;
  virtual void SetVerboseLogging(bool enabled) = 0;
  // SDK-wide settings by name ("disable_all_logs" = "true").
  virtual void SetExtraParameter(std::string key, std::string value) = 0;
  virtual void Initialize() = 0;

  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
  virtual void ShowInterstitial(const std::string& adUnitId) = 0;
  // Applies to the ad unit's next load only (how a header bid is handed over).
  virtual void SetInterstitialLocalExtraParameter(const std::string& adUnitId, std::string key,
                                                  std::string value) = 0;

  virtual void LoadRewarded(const std::string& adUnitId) = 0;
  virtual bool IsRewardedReady(const std::string& adUnitId) const = 0;
  virtual void ShowRewarded(const std::string& adUnitId) = 0;
  virtual void SetRewardedLocalExtraParameter(const std::string& adUnitId, std::string key,
                                              std::string value) = 0;

  // A banner is created hidden and starts loading at once.
  virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
  virtual void SetBannerPlacement(const std::string& adUnitId, std::string placement) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;
  virtual void SetBannerLocalExtraParameter(const std::string& adUnitId, std::string key, std::string value) = 0;

  virtual ConsentService& Consent() = 0;
  virtual void ShowDebugger() = 0;
};

}  // namespace engine
