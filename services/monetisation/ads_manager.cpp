/*
 * Runs the banner, interstitial and rewarded ads of one ad mediation, with an optional header
 * bidder in front of the first load. Awake finds the SDKs and starts the mediation; its
 * initialized event then sets up each format that has a key, and from there the mediation's events
 * drive loading, retries, showing and revenue. A show request stores the game's callback and
 * pauses the music; the hidden or display-failed event ends it, and a request that finds no ad
 * calls back at once. The interstitial countdown, the saved time scale and the small-revenue sums
 * are shared by these event handlers. Paid impressions go to the analytics session one by one and
 * to app analytics through the accumulated sums.
 */
#include "services/monetisation/ads_manager.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include <cmath>
#include <cstdio>
#include <exception>
#include <utility>

#include "platform/device/url_opener.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/sdk/app_analytics.h"
#include "platform/time/clock.h"
#include "platform/time/routine_scheduler.h"
#include "platform/ui/image.h"
#include "services/core/manager_ports.h"
#include "services/core/ov_config.h"
#include "services/core/ov_data_manager.h"
#include "services/core/ov_manager.h"
#include "services/feedback/sound_manager.h"
#include "services/monetisation/small_revenues.h"

namespace Orvane::Velmora {
namespace {

// iOS builds read the Ios keys; every other build (Android, and the desktop with its local ad
// network) reads the Android ones.
#if defined(__APPLE__) && TARGET_OS_IPHONE
constexpr bool kIosKeys = true;
#else
constexpr bool kIosKeys = false;
#endif

// A load that did not fill is tried again after this many seconds of game time.
constexpr float kLoadRetrySeconds = 2.0f;

// Null while there is no services root, so callers test the result and fall back to a default of
// their own.
const OVConfig* Config() {
  const OVManager* root = BaseManager::ovManager();
  return root ? root->ovConfig() : nullptr;
}

// The caller names both fields as pointers to members and the build constant picks one. Without a
// configuration the key is empty, which the callers treat the same as a key left blank: that
// format or bidder step is skipped.
std::string PlatformKey(const std::string OVConfig::*ios, const std::string OVConfig::*android) {
  const OVConfig* config = Config();
  if (!config) return {};
  return kIosKeys ? config->*ios : config->*android;
}

// The managers of the folders beside this one register as incomplete types in the root; the
// registered object is a component, and its port is found on its dynamic type.
template <class Port, class T>
Port* PortOf(const engine::Ref<T>& manager) {
  // The port is not a base of Component, so only a dynamic_cast can cross from one to the other.
  // The result is null both for a dead or unregistered manager and for one that does not implement
  // the port.
  engine::Tracked* target = engine::handles::Resolve(manager.GetHandle());
  return target ? dynamic_cast<Port*>(static_cast<engine::Component*>(target)) : nullptr;
}

OVDataManager* Data() {
  OVManager* root = BaseManager::ovManager();
  return root ? root->dataManager().Get() : nullptr;
}

// What a game callback threw, as text; nothing when it returned. What it throws must not stop
// the ad's own bookkeeping that follows it.
template <class Call>
std::optional<std::string> Failure(Call&& call) {
  // The second handler matters because a callback may throw something that is not a
  // std::exception; without it the exception would escape into the event that called it.
  try {
    call();
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "unknown exception";
  }
  return std::nullopt;
}

// A revenue that cannot be a payment would poison the stored sums (NaN reads back as nothing)
// and the session's records.
bool UsableRevenue(double revenue) { return std::isfinite(revenue) && revenue >= 0.0; }

}  // namespace

// --- Creation and start-up ---------------------------------------------------------------

void AdsManager::Awake() {
  // Registered before the early returns below, so the root can hand out this manager even when no
  // ads can run. The public queries then depend on the enable flags, which are raised only once a
  // format is set up.
  if (OVManager* root = ovManager()) root->SetAdsManager(engine::Ref<AdsManager>(this));
  SetImageVisible(iInterstitial, false);
  SetImageVisible(iBanner, false);
  // One key is enough to go on. With only a rewarded key, for example, the mediation starts, and
  // the banner and interstitial set-up steps later return on their own empty keys.
  if (GetInterstitialKey().empty() && GetRewardedKey().empty() && GetBannerKey().empty()) {
    OVConfig::LogWarning("[Ads] not init");
    return;
  }
  _mediation = GetScene().Services().Find<engine::AdMediation>();
  _bidder = GetScene().Services().Find<engine::HeaderBidding>();
  if (!_mediation) {
    OVConfig::LogWarning("[Ads] not init");
    engine::log::Error("[Velmora - Ads] no ad-mediation SDK in this build: no ads", Object().Name());
    return;
  }
  InitMediation();
}

// The handler, user id and log settings are all in place before Initialize, so an initialized
// event raised during that call would still be received and the SDK starts with its settings
// known.
void AdsManager::InitMediation() {
  engine::AdMediation& mediation = *_mediation;
  InitBidder();
  mediation.initialized.Add(*this, [this](const engine::MediationConfiguration& configuration) {
    OnSdkInitializedEvent(configuration);
  });
  mediation.SetUserId(OVConfig::deviceKey());
  const OVConfig* config = Config();
  const bool verbose = config && HasLogCategory(config->activeLogs, OVLogCategories::MediationSdk);
  mediation.SetVerboseLogging(verbose);
  // The parameter is the inverse of the verbose switch: verbose logging on sends "false", off
  // sends "true".
  mediation.SetExtraParameter("disable_all_logs", verbose ? "false" : "true");
  mediation.Initialize();
}

void AdsManager::InitBidder() {
  const std::string appId = GetBidderAppID();
  engine::HeaderBidding* bidder = _bidder;
  if (appId.empty() || !bidder) return;
  bidder->Initialize(appId);
  bidder->SetUseGeolocation(true);
}

void AdsManager::OnSdkInitializedEvent(const engine::MediationConfiguration& sdkConfiguration) {
  // Kept first because the ad records read the country from it and DisplayGDPR reads the consent
  // region; until it is set, the country is an empty string.
  _sdkConfiguration = sdkConfiguration;
  if (OVManager* root = ovManager()) {
    if (MmpEventPort* mmp = PortOf<MmpEventPort>(root->mmpManager())) mmp->Init();
  }
  InitAds();
}

// The stored revenue sums are read before any format subscribes to its paid event. A payment
// handled earlier would add to an empty set and then write that set over the stored one.
void AdsManager::InitAds() {
  const OVConfig* config = Config();
  if (const OVDataManager* data = Data()) _tooSmallRevenuesMT = data->GetMoltraneRevenue();
  if (config && config->UseBanners) InitializeBannerAds();
  // A negative delay switches interstitials off: with no override and an interval of -1 this step
  // is skipped and the enable flag is never raised. A delay of 0 keeps them on with no wait
  // between ads.
  if (GetInterstitialDelay() >= 0) InitializeInterstitialAds();
  InitializeRewardedAds();
}

void AdsManager::OnDestroy() {
  // The bidder would otherwise call back into a manager that is gone.
  if (engine::HeaderBidding* bidder = _bidder) {
    // The ids are not cleared when a bid answers, so finished requests are released here as well
    // as pending ones. The bid callbacks capture `this` and rely on this release.
    for (const engine::BidRequestId request : {interstitialAdRequest, rewardedAdRequest, bannerAdRequest}) {
      if (request) bidder->Release(request);
    }
  }
  BaseManager::OnDestroy();
}

// --- Banner --------------------------------------------------------------------------------

void AdsManager::InitializeBannerAds() {
  SetBannerTransparency();
  const OVConfig* config = Config();
  // Painted once more from the configuration alone, as the banner's first look.
  const float v = config && config->TransparentBannerBackground ? 0.0f : 1.0f;
  if (engine::Image* background = iBanner.Get()) background->color = {v, v, v, v};
  const std::string key = GetBannerKey();
  if (key.empty()) return;
  // Raised before the HideBanner call at the end, which refuses to do anything while the flag is
  // down.
  _isEnableBanner = true;
  RequestBidderBanner();
  engine::AdMediation& mediation = *_mediation;
  mediation.bannerEvents.clicked.Add(*this, [this](const std::string&, const engine::AdInfo&) {
    if (AdAnalyticsPort* analytics = Analytics()) analytics->BannerClick();
  });
  // Banners have no displayed handler here, so each loaded event counts as one show.
  mediation.bannerEvents.loaded.Add(*this, [this](const std::string&, const engine::AdInfo&) {
    if (AdAnalyticsPort* analytics = Analytics()) analytics->BannerShow();
  });
  mediation.bannerEvents.revenuePaid.Add(*this, [this](const std::string& adUnitId, const engine::AdInfo& adInfo) {
    OnRevenuePaid(adUnitId, adInfo, &AdAnalyticsPort::AddBannerAdData);
  });
  if (config && config->UseBanners) HideBanner(false);
}

// Each way out ends in CreateMediationBanner: at once without a slot key or bidder, otherwise when
// the bid or its error arrives. A failed bid therefore delays the banner but does not cancel it.
void AdsManager::RequestBidderBanner() {
  const std::string slot = GetBidderBannerKey();
  engine::HeaderBidding* bidder = _bidder;
  if (slot.empty() || !bidder) {
    CreateMediationBanner();
    return;
  }
  // Released before the new id overwrites it; afterwards nothing would hold the old id to release
  // it.
  if (bannerAdRequest) bidder->Release(bannerAdRequest);
  const std::string key = GetBannerKey();
  bannerAdRequest = bidder->CreateRequest(
      {engine::BidFormat::Banner, 320, 50, slot, _adNetworkInfo},
      [this, key](const engine::BidResponse& response) {
        // The bid is attached before the banner is created, so that the banner's first auction can
        // take it into account.
        _mediation->SetBannerLocalExtraParameter(key, engine::kBidResponseExtra, response.payload);
        CreateMediationBanner();
      },
      [this, key](const engine::BidError& error) {
        _mediation->SetBannerLocalExtraParameter(key, engine::kBidErrorExtra, error.message);
        CreateMediationBanner();
      });
  bidder->Load(bannerAdRequest);
}

void AdsManager::CreateMediationBanner() {
  engine::AdMediation& mediation = *_mediation;
  const std::string key = GetBannerKey();
  mediation.CreateBanner(key, engine::BannerPosition::BottomCenter);
  mediation.SetBannerPlacement(key, kBannerPlacement);
}

void AdsManager::SetBannerTransparency() {
  const OVConfig* config = Config();
  const bool transparent = config && config->TransparentBannerBackground;
  float v = transparent ? 0.0f : 1.0f;
  // The override wins over the configuration in both directions: a transparent configuration gives
  // 0, and an override of False turns that into 1. The value fills all four colour channels, so 0
  // is fully transparent and 1 is opaque white.
  if (_bannerTransparencyOverride == BooleanOverride::True) v = 0.0f;
  if (_bannerTransparencyOverride == BooleanOverride::False) v = 1.0f;
  if (engine::Image* background = iBanner.Get()) background->color = {v, v, v, v};
}

void AdsManager::setBannerTransparencyOverride(BooleanOverride value) {
  _bannerTransparencyOverride = value;
  SetBannerTransparency();
}

// The guard also protects the dereference below it, since the flag is raised only after the
// mediation was found. The background image follows the banner, so no empty strip stays behind a
// hidden one.
void AdsManager::HideBanner(bool hide) {
  if (!_isEnableBanner) {
    OVConfig::LogWarning("[Ads] not init");
    return;
  }
  engine::AdMediation& mediation = *_mediation;
  if (hide) {
    mediation.HideBanner(GetBannerKey());
  } else {
    mediation.ShowBanner(GetBannerKey());
  }
  SetImageVisible(iBanner, !hide);
}

// --- Interstitials -------------------------------------------------------------------------

void AdsManager::InitializeInterstitialAds() {
  if (GetInterstitialKey().empty()) return;
  _isEnableInterstitial = true;
  // The countdown starts here, when the SDK is ready, and not when the game starts. The handlers
  // that follow are all added before the first load, so its outcome cannot be missed.
  _delayInterstitial = GetInterstitialDelay();
  engine::FullScreenAdEvents& events = _mediation->interstitialEvents;
  events.loaded.Add(*this, [](const std::string&, const engine::AdInfo&) {});
  events.loadFailed.Add(*this, [this](const std::string&, const engine::AdError&) {
    engine::StartRoutine(*this, RetryLoad(false));
  });
  events.displayFailed.Add(*this, [this](const std::string&, const engine::AdError&, const engine::AdInfo&) {
    OnInterstitialDisplayFailed();
  });
  events.hidden.Add(*this, [this](const std::string&, const engine::AdInfo&) { OnInterstitialHidden(); });
  // Game time stops here and not when the ad is requested, so an ad that fails to display leaves
  // the clock alone. Raising the stored count also ends the first-launch delay: with a first delay
  // of 90 and an interval of 30, the countdown after this ad is 30.
  events.displayed.Add(*this, [this](const std::string&, const engine::AdInfo&) {
    _interstitialVisible = true;
    TimeScaleOff();
    if (AdAnalyticsPort* analytics = Analytics()) analytics->InterstitialShow();
    if (OVDataManager* data = Data()) data->IncrementInterstitialsNb();
    LogFullScreenShown("interstitial");
  });
  events.clicked.Add(*this, [this](const std::string&, const engine::AdInfo&) {
    if (AdAnalyticsPort* analytics = Analytics()) analytics->InterstitialClick();
  });
  events.revenuePaid.Add(*this, [this](const std::string& adUnitId, const engine::AdInfo& adInfo) {
    OnRevenuePaid(adUnitId, adInfo, &AdAnalyticsPort::AddInterstitialAdData);
  });
  LoadInterstitial();
}

namespace {

// The first load of a full-screen format may carry a header bid; every later load, and this one
// without a bidder slot key, goes straight to the mediation. Handing the bid over (or its error)
// is what the mediation needs to let the bidder compete in its auction.
template <class SetExtra, class Load>
void LoadWithFirstBid(engine::HeaderBidding* bidder, bool& firstLoad, const std::string& slot,
                      const std::string& network, engine::BidRequestId& request, SetExtra setExtra, Load load) {
  if (firstLoad && !slot.empty() && bidder) {
    // Cleared through the reference before the request goes out, so a retry or a later load skips
    // the bidder even if this bid is still pending.
    firstLoad = false;
    // The id is written into the manager's own field so that OnDestroy can release it. Both
    // callbacks hold copies of `setExtra` and `load`, because the parameters are gone by the time
    // a later answer arrives.
    request = bidder->CreateRequest(
        {engine::BidFormat::Video, 320, 480, slot, network},
        [setExtra, load](const engine::BidResponse& response) {
          setExtra(engine::kBidResponseExtra, response.payload);
          load();
        },
        [setExtra, load](const engine::BidError& error) {
          setExtra(engine::kBidErrorExtra, error.message);
          load();
        });
    bidder->Load(request);
    return;
  }
  load();
}

}  // namespace

void AdsManager::LoadInterstitial() {
  const std::string key = GetInterstitialKey();
  LoadWithFirstBid(
      _bidder, isInterstitialFirstLoad, GetBidderInterstitialKey(), _adNetworkInfo, interstitialAdRequest,
      [this, key](const char* name, const std::string& value) {
        _mediation->SetInterstitialLocalExtraParameter(key, name, value);
      },
      [this, key] { _mediation->LoadInterstitial(key); });
}

// The first-launch delay comes first, then the override, then the configured interval. A negative
// override means none: -1 with an interval of 45 gives 45, while an override of 0 gives 0. The
// first branch needs no null test because ShouldUseFirstInterDelay is true only with a
// configuration.
float AdsManager::GetInterstitialDelay() const {
  const OVConfig* config = Config();
  if (ShouldUseFirstInterDelay()) return config->firstInterstitialDelay;
  if (delayInterstitialOverride >= 0) return delayInterstitialOverride;
  return config ? config->InterstitialInterval : 0.0f;
}

// True only on the first launch and until the first interstitial has been displayed. A first delay
// of 0 or less does not count as set, so the ordinary rules apply.
bool AdsManager::ShouldUseFirstInterDelay() const {
  const OVManager* root = ovManager();
  const OVConfig* config = Config();
  const OVDataManager* data = Data();
  return root && config && root->IsFirstTimeAppLaunched() && data && data->GetInterstitialsNb() == 0 &&
         config->useCustomFirstInterDelay && config->firstInterstitialDelay > 0;
}

void AdsManager::ResetInterstitialDelay() { _delayInterstitial = GetInterstitialDelay(); }

bool AdsManager::IsInterstitialAdReady(bool ignoreDelay) const {
  // The enable flag is tested first because the mediation may be null while it is down.
  // `ignoreDelay` waives the countdown only; an ad must still be loaded.
  return _isEnableInterstitial && (_delayInterstitial <= 0 || ignoreDelay) &&
         _mediation->IsInterstitialReady(GetInterstitialKey());
}

bool AdsManager::IsInterstitial(bool ignoreDelay) const { return _canDisplayInterstitial && IsInterstitialAdReady(ignoreDelay); }

// The callback runs in both cases: at once when no ad can be shown, otherwise when the ad is
// closed or fails to display. True means an ad was requested, not that it was seen. `force` skips
// the countdown but not the display switch.
bool AdsManager::ShowInterstitial(std::function<void()> action, float delay, bool force) {
  if (!IsInterstitial(force)) {
    // The display switch blocks a single request: the call it refuses turns it back on, so the
    // next call is judged by readiness alone.
    _canDisplayInterstitial = true;
    if (action) action();
    return false;
  }
  // The sign of the delay decides the cover image: -1 shows the ad at once without it, 0 shows
  // both together, and 1.5 shows the image and then the ad 1.5 seconds later.
  SetImageVisible(iInterstitial, delay >= 0);
  PauseMusic();
  // Stored before the mediation is asked, so that an event raised during the show call finds both
  // the callback and the pending request.
  _aInterstitial = std::move(action);
  _interstitialRequested = true;
  if (delay <= 0) {
    _ShowInterstitial();
  } else {
    engine::StartRoutine(*this, ShowInterstitialAfter(delay));
  }
  return true;
}

void AdsManager::_ShowInterstitial() { _mediation->ShowInterstitial(GetInterstitialKey()); }

engine::Routine AdsManager::ShowInterstitialAfter(float delay) {
  co_await engine::WaitForSeconds{delay};
  _ShowInterstitial();
}

// Time runs again and the next load is under way before the game's callback is called. The
// countdown is set last: it overwrites whatever the callback did to it, but takes account of a
// delay override the callback has set.
void AdsManager::OnInterstitialHidden() {
  _interstitialVisible = false;
  TimeScaleOn();
  LoadInterstitial();
  FinishInterstitialRequest();
  _delayInterstitial = GetInterstitialDelay();
}

void AdsManager::OnInterstitialDisplayFailed() {
  LoadInterstitial();
  // The request that was promised an ad ends as if none had been available: the game goes on.
  // Time was never stopped and the countdown was never spent, so both stay as they are.
  if (_interstitialRequested) FinishInterstitialRequest();
}

void AdsManager::FinishInterstitialRequest() {
  // The flag is cleared and the music resumed before the callback. If the callback requests
  // another ad, that request sets the flag and pauses the music again, and nothing after the
  // callback undoes it.
  _interstitialRequested = false;
  UnPauseMusic();
  SetImageVisible(iInterstitial, false);
  // Taken out first: the callback may ask for the next ad, and no later event may run it again.
  if (std::function<void()> action = std::exchange(_aInterstitial, nullptr)) {
    if (const auto error = Failure(action)) DebugLogError("Error during interstitial end callback: " + *error);
  }
}

// --- Rewarded videos -----------------------------------------------------------------------

void AdsManager::InitializeRewardedAds() {
  if (GetRewardedKey().empty()) return;
  _isEnableRewarded = true;
  engine::RewardedAdEvents& events = _mediation->rewardedEvents;
  events.loaded.Add(*this, [](const std::string&, const engine::AdInfo&) {});
  // Only notes that the reward was earned. The game hears of it when the hidden event ends the
  // request, once the video has left the screen.
  events.rewardReceived.Add(*this, [this](const std::string&, const engine::AdInfo&) { _finishRewarded = true; });
  events.hidden.Add(*this, [this](const std::string&, const engine::AdInfo&) { OnRewardedHidden(); });
  events.loadFailed.Add(*this, [this](const std::string&, const engine::AdError&) {
    engine::StartRoutine(*this, RetryLoad(true));
  });
  events.displayFailed.Add(*this, [this](const std::string&, const engine::AdError&, const engine::AdInfo&) {
    OnRewardedDisplayFailed();
  });
  events.displayed.Add(*this, [this](const std::string&, const engine::AdInfo&) {
    _rewardedVisible = true;
    TimeScaleOff();
    if (AdAnalyticsPort* analytics = Analytics()) analytics->RewardedShow();
    if (OVDataManager* data = Data()) data->IncrementRewardedsNb();
    LogFullScreenShown("rewarded video");
  });
  events.clicked.Add(*this, [this](const std::string&, const engine::AdInfo&) {
    if (AdAnalyticsPort* analytics = Analytics()) analytics->RewardedClick();
  });
  events.revenuePaid.Add(*this, [this](const std::string& adUnitId, const engine::AdInfo& adInfo) {
    OnRevenuePaid(adUnitId, adInfo, &AdAnalyticsPort::AddRewardedAdData);
  });
  LoadRewardedAd();
}

// Goes the same way as the interstitial load, but with a first-load flag and request id of its
// own, so each of the two formats gets one bid.
void AdsManager::LoadRewardedAd() {
  const std::string key = GetRewardedKey();
  LoadWithFirstBid(
      _bidder, isRewardedFirstLoad, GetBidderRewardedKey(), _adNetworkInfo, rewardedAdRequest,
      [this, key](const char* name, const std::string& value) {
        _mediation->SetRewardedLocalExtraParameter(key, name, value);
      },
      [this, key] { _mediation->LoadRewarded(key); });
}

bool AdsManager::IsRewardedAdReady() const {
  // The flag guards the mediation pointer as it does for interstitials; no countdown applies to
  // rewarded videos.
  return _isEnableRewarded && _mediation->IsRewardedReady(GetRewardedKey());
}

bool AdsManager::ShowRewarded(std::function<void(bool)> action) {
  if (!IsRewardedAdReady()) {
    // A video that is not ready is answered as not earned, so a caller waiting on the callback is
    // not left hanging.
    if (action) action(false);
    return false;
  }
  _aRewarded = std::move(action);
  _rewardedRequested = true;
  PauseMusic();
  // Reset before each show; otherwise a reward from an earlier video would pay out for one that
  // was closed early.
  _finishRewarded = false;
  _mediation->ShowRewarded(GetRewardedKey());
  return true;
}

void AdsManager::OnRewardedHidden() {
  _rewardedVisible = false;
  TimeScaleOn();
  LoadRewardedAd();
  // The earned flag is read and handed over before anything can change it: a callback that shows
  // another video resets the field, but the value passed here is already a copy.
  FinishRewardedRequest(_finishRewarded);
  // A rewarded video never restarts the first launch's own first-interstitial delay.
  if (RewardedRestartsCountdown() && !ShouldUseFirstInterDelay()) _delayInterstitial = GetInterstitialDelay();
}

void AdsManager::OnRewardedDisplayFailed() {
  LoadRewardedAd();
  // No video was seen, so no reward: the menu's button ends its wait with a refusal.
  if (_rewardedRequested) FinishRewardedRequest(false);
}

void AdsManager::FinishRewardedRequest(bool earned) {
  // Follows the same order as the interstitial version, so a new request made inside the callback
  // keeps its own flag, callback and paused music.
  _rewardedRequested = false;
  UnPauseMusic();
  if (std::function<void(bool)> action = std::exchange(_aRewarded, nullptr)) {
    if (const auto error = Failure([&] { action(earned); })) {
      DebugLogError("Error during rewarded end callback: " + *error);
    }
  }
}

bool AdsManager::RewardedRestartsCountdown() const {
  switch (rewardedResetDelayOverride) {
    case BooleanOverride::True: return true;
    case BooleanOverride::False: return false;
    // Leaves the switch so that the configuration decides; without a configuration the countdown
    // is not restarted.
    case BooleanOverride::NoOverride: break;
  }
  const OVConfig* config = Config();
  return config && config->rewardedResetDelay;
}

void AdsManager::LogFullScreenShown(const char* format) const {
  // A player who reports "an ad came too soon" or "ads one after another" sends the log: the
  // times since start-up, in the clock the countdown runs on, show the pacing they met.
  char seconds[32];
  // One decimal place: 83.46 seconds is logged as "interstitial shown 83.5 s after start-up".
  std::snprintf(seconds, sizeof seconds, "%.1f", engine::ClockOf(GetScene()).UnscaledTime());
  engine::log::Info(std::string("[Velmora - Ads] ") + format + " shown " + seconds + " s after start-up");
}

// --- Every frame, game time and music ------------------------------------------------------

void AdsManager::Update() {
  // Real seconds: the countdown runs on while an ad has stopped game time.
  if (_delayInterstitial > 0) _delayInterstitial -= engine::ClockOf(GetScene()).UnscaledDeltaTime();
}

// Each failed load starts one of these, and a retry that fails raises the event again, so loading
// is repeated without a limit, with a pause before each attempt.
engine::Routine AdsManager::RetryLoad(bool rewarded) {
  co_await engine::WaitForSeconds{kLoadRetrySeconds};
  if (rewarded) {
    LoadRewardedAd();
  } else {
    LoadInterstitial();
  }
}

void AdsManager::TimeScaleOff() {
  const OVConfig* config = Config();
  if (!config || !config->PauseGameDuringAd) return;
  engine::Clock& clock = engine::ClockOf(GetScene());
  // Keeps the game's own scale, 0.5 in slow motion for example, so that TimeScaleOn can put it
  // back. The two calls must alternate: a second stop would save 0, and the game would then stay
  // frozen after the ad.
  _onDisplayTimeScale = clock.TimeScale();
  clock.SetTimeScale(0.0f);
}

void AdsManager::TimeScaleOn() {
  const OVConfig* config = Config();
  // Tests the same switch as TimeScaleOff, so a scale that was never saved is not applied. The
  // switch must not change while an ad is on screen.
  if (!config || !config->PauseGameDuringAd) return;
  engine::ClockOf(GetScene()).SetTimeScale(_onDisplayTimeScale);
}

void AdsManager::PauseMusic() const {
  const OVManager* root = ovManager();
  // The sound manager is looked up on each call and may be absent; ads then run without touching
  // the music.
  if (SoundManager* sound = root ? root->soundManager().Get() : nullptr) sound->PauseMusic();
}

void AdsManager::UnPauseMusic() const {
  const OVManager* root = ovManager();
  if (SoundManager* sound = root ? root->soundManager().Get() : nullptr) sound->UnPauseMusic();
}

// --- Revenue -------------------------------------------------------------------------------

void AdsManager::OnRevenuePaid(const std::string& adUnitId, const engine::AdInfo& adInfo,
                               void (AdAnalyticsPort::*add)(const AdData&)) {
  // Checked before either route, so a NaN, infinite or negative amount reaches neither the
  // session's records nor the stored sums. Zero passes.
  if (!UsableRevenue(adInfo.revenue)) {
    DebugLogError("revenue " + std::to_string(adInfo.revenue) + " of " + adInfo.format + " impression from " +
                  adInfo.networkName + " (" + adUnitId + ") is not a payment: dropped");
    return;
  }
  // `add` is the port method for the ad's format, chosen where the paid event is subscribed.
  // Without an analytics session the impression is not recorded there, but the sums below still
  // count it.
  if (AdAnalyticsPort* analytics = Analytics()) (analytics->*add)(OnAdRevenuePaidEvent(adUnitId, adInfo));
  OnAdRevenuePaidEventAnalytics(adUnitId, adInfo);
}

AdData AdsManager::OnAdRevenuePaidEvent(const std::string& adUnitId, const engine::AdInfo& adInfo) const {
  AdData data;
  data.revenue = static_cast<float>(adInfo.revenue);
  // An unknown country is recorded as an empty string, not as null; `currency` is left unset and
  // is therefore written as null.
  data.country_code = _sdkConfiguration ? _sdkConfiguration->countryCode : std::string();
  data.network_name = adInfo.networkName;
  data.ad_unit_id = adUnitId;
  data.network_placement = adInfo.networkPlacement;
  data.placement = adInfo.placement;
  data.creative_id = adInfo.creativeId;
  return data;
}

void AdsManager::OnAdRevenuePaidEventAnalytics(const std::string& adUnitId, const engine::AdInfo& adInfo) {
  const std::string country = _sdkConfiguration ? _sdkConfiguration->countryCode : std::string();
  // Sums are kept separately for each format, network and country. When no value comes back,
  // nothing is logged for this impression; when one does, that value is logged in place of the
  // impression's own revenue.
  const std::optional<double> value =
      AddSmallRevenue(_tooSmallRevenuesMT, SmallRevenueKey(adInfo.format, adInfo.networkName, country), adInfo.revenue);
  if (value) {
    if (auto* analytics = GetScene().Services().Find<engine::AppAnalytics>()) {
      analytics->LogEvent("ad_impression", {{"ad_platform", std::string(kAdPlatform)},
                                            {"ad_source", adInfo.networkName},
                                            {"ad_unit_name", adUnitId},
                                            {"ad_format", adInfo.format},
                                            {"value", *value},
                                            {"currency", std::string("USD")}});
    }
  }
  // Saved after each payment, logged or not, so that sums still waiting survive a restart; InitAds
  // reads them back.
  if (OVDataManager* data = Data()) data->SetMoltraneRevenue(_tooSmallRevenuesMT);
}

// --- Consent -------------------------------------------------------------------------------

void AdsManager::DisplayGDPR() {
  const auto openPrivacyPage = [scene = &GetScene()] {
    if (auto* urls = scene->Services().Find<engine::UrlOpener>()) urls->OpenUrl(DATA_PRIVACY_URL);
  };
  engine::AdMediation* mediation = _mediation;
  // The consent form is used only when the SDK has reported a GDPR region. Without a mediation,
  // before its initialization or in another region, the privacy page opens instead.
  if (!mediation || !_sdkConfiguration || _sdkConfiguration->consentGeography != engine::ConsentGeography::Gdpr) {
    openPrivacyPage();
    return;
  }
  // The page is the fallback when the form reports an error. The answer may come after this
  // manager is gone, so the reference is tested before the captured scene pointer is used.
  mediation->Consent().ShowConsentFlowForExistingUser(
      [openPrivacyPage, self = engine::Ref<AdsManager>(this)](std::optional<engine::AdError> error) {
        if (error && self) openPrivacyPage();
      });
}

// --- Small helpers -------------------------------------------------------------------------

void AdsManager::DebugLogError(const std::string& message) const {
  engine::log::Error("[Velmora - Ads] " + message);
}

void AdsManager::SetImageVisible(const engine::Ref<engine::Image>& image, bool visible) const {
  // Switches the image's whole scene object, so anything placed under it appears and disappears
  // with it. An image that is not assigned is skipped.
  if (engine::Image* target = image.Get()) target->Object().SetActive(visible);
}


AdAnalyticsPort* AdsManager::Analytics() const {
  const OVManager* root = ovManager();
  // Looked up for each event and not cached, so a session registered after the ads started is
  // still found.
  return root ? PortOf<AdAnalyticsPort>(root->analyticsManager()) : nullptr;
}

std::string AdsManager::GetInterstitialKey() const {
  return PlatformKey(&OVConfig::IosInterstitial, &OVConfig::AndroidInterstitial);
}
std::string AdsManager::GetRewardedKey() const { return PlatformKey(&OVConfig::IosRewarded, &OVConfig::AndroidRewarded); }
std::string AdsManager::GetBannerKey() const { return PlatformKey(&OVConfig::IosBanner, &OVConfig::AndroidBanner); }
// An empty app id leaves the bidder uninitialized, and an empty slot key below sends that format's
// load straight to the mediation.
std::string AdsManager::GetBidderAppID() const { return PlatformKey(&OVConfig::BidderIosAppID, &OVConfig::BidderAndroidAppID); }
std::string AdsManager::GetBidderInterstitialKey() const {
  return PlatformKey(&OVConfig::BidderIosInterstitial, &OVConfig::BidderAndroidInterstitial);
}
std::string AdsManager::GetBidderRewardedKey() const {
  return PlatformKey(&OVConfig::BidderIosRewarded, &OVConfig::BidderAndroidRewarded);
}
std::string AdsManager::GetBidderBannerKey() const {
  return PlatformKey(&OVConfig::BidderIosBanner, &OVConfig::BidderAndroidBanner);
}

}  // namespace Orvane::Velmora
