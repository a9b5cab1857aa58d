#pragma once
// The one owner of the game's ads: full-screen interstitials between levels, rewarded videos
// for the bonuses the player picks, and a banner at the bottom of the screen. Menus ask it for
// ads and never talk to an ad SDK themselves.
//
//   if (auto ads = root->adsManager()) ads->ShowInterstitial([this] { GoHome(); });
//
// It starts the mediation and header-bidding SDKs, keeps one ad of each full-screen format
// loaded, spaces interstitials by a countdown of real seconds, stops game time and music while a
// full-screen ad covers the game, and reports every shown ad and paid impression to analytics.
// A build whose configuration has no mediation key for this platform shows no ads at all: it
// says so once, and every request completes at once as "no ad shown", so the game goes on.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/ref.h"
#include "platform/sdk/ad_mediation.h"
#include "platform/sdk/header_bidding.h"
#include "platform/time/routine.h"
#include "platform/ui/image.h"
#include "services/core/base_manager.h"
#include "services/monetisation/ad_analytics_port.h"
#include "services/monetisation/ad_data.h"

namespace Orvane::Velmora {

// A setting that another caller may force either way, or leave to the configuration.
enum class BooleanOverride : int { NoOverride = 0, True = 1, False = 2 };

class AdsManager : public BaseManager {
 public:
  // After the root and the managers it reports to, ahead of the game's components.
  static constexpr int kExecutionOrder = -10;
  // Opened when the consent flow cannot be shown.
  static constexpr std::string_view DATA_PRIVACY_URL = "https://www.orvane.games/privacy-policy";
  // The ad-mediation platform named in every "ad_impression" event.
  static constexpr std::string_view kAdPlatform = "Orvane Local Mediation";
  static constexpr const char* kBannerPlacement = "MY_BANNER_PLACEMENT";

  // Set in the template: the full-screen cover shown while a delayed interstitial is pending,
  // and the strip behind the banner, whose colour carries the banner transparency.
  engine::Ref<engine::Image> iInterstitial;
  engine::Ref<engine::Image> iBanner;

  // When >= 0 it replaces the configured interstitial interval from the countdown's next
  // restart (the debug window writes it).
  float delayInterstitialOverride = -1;
  // Whether a rewarded video restarts the interstitial countdown, over the configuration.
  BooleanOverride rewardedResetDelayOverride = BooleanOverride::NoOverride;

  // True when an interstitial is on its way; `action` then runs once, when it closes (or when
  // it turns out it cannot be displayed after all). Otherwise `action` runs before this returns
  // false. `delay` >= 0 covers the screen first and, when > 0, waits that many seconds of game
  // time before the ad; `force` ignores the countdown between interstitials. The first call
  // after start-up never shows an ad: it only arms the interstitials.
  bool ShowInterstitial(std::function<void()> action = {}, float delay = -1, bool force = false);
  // True when a rewarded video is shown; `action` later learns whether the reward was earned
  // (watched to the end). With none loaded, `action(false)` runs before this returns false.
  bool ShowRewarded(std::function<void(bool)> action);

  bool IsRewardedAdReady() const;
  bool IsRewardBasedVideo() const { return IsRewardedAdReady(); }
  bool IsInterstitialAdReady(bool ignoreDelay = false) const;
  // A full-screen ad covers the game; the player's controls hold their work meanwhile.
  bool IsInterstitialOrRewardedVisible() const { return _rewardedVisible || _interstitialVisible; }
  // Restarts the countdown between interstitials.
  void ResetInterstitialDelay();
  // Seconds left before an interstitial may show; may end slightly below 0.
  float delayInterstitial() const { return _delayInterstitial; }

  // Hides or shows the banner with its background strip; only warns before the banner exists.
  void HideBanner(bool hide);
  BooleanOverride bannerTransparencyOverride() const { return _bannerTransparencyOverride; }
  // Stores the override and repaints the banner's background at once.
  void setBannerTransparencyOverride(BooleanOverride value);

  // The privacy and consent dialog: the mediation's consent flow for users in the GDPR region,
  // the privacy page otherwise (and when the flow fails).
  void DisplayGDPR();
  // The app-tracking authorisation status; empty where the platform has none (Android, desktop).
  std::string GetAppTrackingStatus() const { return {}; }

  void Describe(auto& fields) {
    fields.Field("iInterstitial", iInterstitial);
    fields.Field("iBanner", iBanner);
  }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Start-up, in the order a run meets it.
  void InitMediation();
  void InitBidder();
  void OnSdkInitializedEvent(const engine::MediationConfiguration& sdkConfiguration);
  void InitAds();

  // Banner.
  void InitializeBannerAds();
  void RequestBidderBanner();
  void CreateMediationBanner();
  void SetBannerTransparency();

  // Interstitials and their pacing.
  void InitializeInterstitialAds();
  void LoadInterstitial();
  float GetInterstitialDelay() const;
  bool ShouldUseFirstInterDelay() const;
  bool IsInterstitial(bool ignoreDelay) const;
  void _ShowInterstitial();
  engine::Routine ShowInterstitialAfter(float delay);
  void OnInterstitialHidden();
  void OnInterstitialDisplayFailed();
  // Ends the request that ShowInterstitial accepted: music back, cover off, its callback run.
  void FinishInterstitialRequest();

  // Rewarded videos.
  void InitializeRewardedAds();
  void LoadRewardedAd();
  void OnRewardedHidden();
  void OnRewardedDisplayFailed();
  void FinishRewardedRequest(bool earned);
  bool RewardedRestartsCountdown() const;

  // One log line per full-screen ad on screen, with the real seconds since start-up.
  void LogFullScreenShown(const char* format) const;

  // Game time and music while a full-screen ad is up.
  void TimeScaleOff();
  void TimeScaleOn();
  void PauseMusic() const;
  void UnPauseMusic() const;
  // A load that did not fill is tried again this long after, in game time.
  engine::Routine RetryLoad(bool rewarded);

  // Revenue: both handlers, in order, for an impression whose revenue can be used at all.
  void OnRevenuePaid(const std::string& adUnitId, const engine::AdInfo& adInfo, void (AdAnalyticsPort::*add)(const AdData&));
  AdData OnAdRevenuePaidEvent(const std::string& adUnitId, const engine::AdInfo& adInfo) const;
  void OnAdRevenuePaidEventAnalytics(const std::string& adUnitId, const engine::AdInfo& adInfo);

  void DebugLogError(const std::string& message) const;
  void SetImageVisible(const engine::Ref<engine::Image>& image, bool visible) const;

  // This platform's keys from the configuration; an empty one disables its format.
  std::string GetInterstitialKey() const;
  std::string GetRewardedKey() const;
  std::string GetBannerKey() const;
  std::string GetBidderAppID() const;
  std::string GetBidderInterstitialKey() const;
  std::string GetBidderRewardedKey() const;
  std::string GetBidderBannerKey() const;

  AdAnalyticsPort* Analytics() const;

  // The SDKs the scene provides, found once at creation; every format is off without mediation.
  engine::AdMediation* _mediation = nullptr;
  engine::HeaderBidding* _bidder = nullptr;

  bool _rewardedVisible = false;
  bool _interstitialVisible = false;
  std::function<void(bool)> _aRewarded;
  std::function<void()> _aInterstitial;
  // A request that returned true and has not ended yet, so that a display failure can end it.
  bool _interstitialRequested = false;
  bool _rewardedRequested = false;
  bool _finishRewarded = false;
  float _delayInterstitial = 0;
  BooleanOverride _bannerTransparencyOverride = BooleanOverride::NoOverride;
  bool _isEnableRewarded = false;
  bool _isEnableInterstitial = false;
  bool _isEnableBanner = false;
  bool _canDisplayInterstitial = false;
  std::optional<engine::MediationConfiguration> _sdkConfiguration;
  float _onDisplayTimeScale = 0;
  std::map<std::string, double> _tooSmallRevenuesMT;
  bool isInterstitialFirstLoad = true;
  bool isRewardedFirstLoad = true;
  engine::BidRequestId interstitialAdRequest;
  engine::BidRequestId rewardedAdRequest;
  engine::BidRequestId bannerAdRequest;
  // The mediation that renders the header bidder's winning bids.
  std::string _adNetworkInfo{kAdPlatform};
};

}  // namespace Orvane::Velmora
