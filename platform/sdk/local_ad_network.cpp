/*
 * Plays the part of an ad mediation service: it decides by draw or by script whether a load finds
 * an ad, prices that ad and reports what becomes of it. Interstitial and rewarded units share one
 * state cycle, Idle to Loading to Ready to Showing and back to Idle, while banners keep flags and
 * a refresh timer. Requests change state at once but answer through calls_, so nothing is answered
 * unless Update keeps being called. One showing_ flag spans both full-screen formats, so only one
 * such ad is up at a time.
 */
#include "platform/sdk/local_ad_network.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/scene/log.h"
#include "platform/sdk/header_bidding.h"

namespace engine {
namespace {

const char* FormatName(AdKind kind) { return kind == AdKind::Rewarded ? "REWARDED" : "INTER"; }
constexpr const char* kBannerFormat = "BANNER";

// The price a header bid carried; nothing when there was none or it cannot be read.
std::optional<double> BidPrice(const std::map<std::string, std::string>& extras) {
  const auto found = extras.find(kBidResponseExtra);
  if (found == extras.end()) return std::nullopt;
  // With exceptions off, text that is not JSON parses to a discarded value, which is not an
  // object, so the next check treats it as no bid. {"price":0.01} gives 0.01, while
  // {"price":"0.01"} gives nothing because that price is a string.
  const nlohmann::json payload = nlohmann::json::parse(found->second, nullptr, /*allow_exceptions=*/false);
  if (!payload.is_object() || !payload.contains("price") || !payload["price"].is_number()) return std::nullopt;
  return payload["price"].get<double>();
}

}  // namespace

// Full-screen loads draw the network error first and the fill second, so about 0.97 * 0.9 = 87% of
// them end with an ad. Banner loads draw only the fill.
LocalAdNetworkSettings LocalAdNetworkSettings::Realistic() {
  LocalAdNetworkSettings settings;
  settings.fillRate = 0.9;
  settings.loadFailureRate = 0.03;
  settings.displayFailureRate = 0.02;
  settings.loadLatencySeconds = 1.5;
  settings.networkNames = {"Local Network", "Local Video Exchange", "Local Display"};
  return settings;
}

// The presenter is not owned and must outlive this object, whose destructor may still call it.
LocalAdNetwork::LocalAdNetwork(LocalAdNetworkSettings settings, AdPresenter& presenter, random::Stream draws)
    : settings_(std::move(settings)), presenter_(&presenter), draws_(std::move(draws)) {}

LocalAdNetwork::~LocalAdNetwork() {
  // The presenter holds callbacks into this object; take the ad down so none runs later.
  if (showing_) presenter_->Close();
}

void LocalAdNetwork::SetExtraParameter(std::string key, std::string value) {
  extraParameters_[std::move(key)] = std::move(value);
}

void LocalAdNetwork::Initialize() {
  // initializing_ is never reset, so the initialized event is raised once however often this is
  // called.
  if (initializing_ || initialized_) return;
  initializing_ = true;
  calls_.Post(settings_.initializeSeconds, [this] {
    // Set before the event, so a handler that asks IsInitialized gets true.
    initialized_ = true;
    Trace("initialised for user " + userId_);
    initialized.Invoke(MediationConfiguration{settings_.countryCode, settings_.consentGeography});
  });
}

void LocalAdNetwork::LoadInterstitial(const std::string& adUnitId) { Load(AdKind::Interstitial, adUnitId); }
void LocalAdNetwork::LoadRewarded(const std::string& adUnitId) { Load(AdKind::Rewarded, adUnitId); }
void LocalAdNetwork::ShowInterstitial(const std::string& adUnitId) { Show(AdKind::Interstitial, adUnitId); }
void LocalAdNetwork::ShowRewarded(const std::string& adUnitId) { Show(AdKind::Rewarded, adUnitId); }

bool LocalAdNetwork::IsInterstitialReady(const std::string& adUnitId) const {
  const auto found = interstitials_.find(adUnitId);
  return found != interstitials_.end() && found->second.state == UnitState::Ready;
}

bool LocalAdNetwork::IsRewardedReady(const std::string& adUnitId) const {
  const auto found = rewarded_.find(adUnitId);
  return found != rewarded_.end() && found->second.state == UnitState::Ready;
}

void LocalAdNetwork::SetInterstitialLocalExtraParameter(const std::string& adUnitId, std::string key,
                                                        std::string value) {
  // Creates an idle unit when there is none, so extras can come before the first load. Extras set
  // while a load is in flight wait for the next one.
  interstitials_[adUnitId].extras[std::move(key)] = std::move(value);
}

void LocalAdNetwork::SetRewardedLocalExtraParameter(const std::string& adUnitId, std::string key,
                                                    std::string value) {
  rewarded_[adUnitId].extras[std::move(key)] = std::move(value);
}

// Both formats are seen through their common event type, so Load and Show are written once. The
// reward event is raised on rewardedEvents directly.
FullScreenAdEvents& LocalAdNetwork::EventsOf(AdKind kind) {
  return kind == AdKind::Rewarded ? static_cast<FullScreenAdEvents&>(rewardedEvents) : interstitialEvents;
}

std::map<std::string, LocalAdNetwork::FullScreenUnit>& LocalAdNetwork::UnitsOf(AdKind kind) {
  return kind == AdKind::Rewarded ? rewarded_ : interstitials_;
}

// The script is one queue for all formats, banners included. An outcome is used up when a load
// completes, not when it is requested, and a load that ends in a network error uses none.
bool LocalAdNetwork::DrawFill() {
  if (!scriptedLoads_.empty()) {
    const LoadOutcome outcome = scriptedLoads_.front();
    scriptedLoads_.pop_front();
    return outcome == LoadOutcome::Fill;
  }
  return draws_.Chance(settings_.fillRate);
}

double LocalAdNetwork::DrawRevenue(const RevenueSpread& spread) {
  if (spread.spread <= 0.0) return spread.medianUsd;
  // Box-Muller from two uniform draws; the first kept off 0, where the logarithm has no value.
  const double u1 = std::max(static_cast<double>(draws_.Value()), 1e-7);
  const double u2 = draws_.Value();
  // The floor on u1 also bounds the result: its size cannot pass sqrt(-2 * ln(1e-7)), about 5.7.
  const double normal = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
  // With median 0.0008 and spread 1.3, a normal value of 0 pays 0.0008, 1 pays about 0.0029 and -1
  // about 0.0002. The price is thus always above zero for a positive median.
  return spread.medianUsd * std::exp(spread.spread * normal);
}

AdInfo LocalAdNetwork::MakeAd(const std::string& adUnitId, const std::string& format,
                              const std::map<std::string, std::string>& extras, const RevenueSpread& revenue) {
  AdInfo ad;
  ad.adUnitId = adUnitId;
  ad.format = format;
  // The counter runs across all units and formats. With three names, ads take names 0, 1, 2 and
  // then 0 again; the empty list is handled apart because the remainder by zero is undefined.
  ad.networkName = settings_.networkNames.empty()
                       ? "Local Network"
                       : settings_.networkNames[nextNetwork_++ % settings_.networkNames.size()];
  ad.networkPlacement = "local-" + format + "-" + adUnitId;
  ad.creativeId = "creative-" + std::to_string(++nextCreative_);
  // A header bid fixes the price; otherwise the auction's price is drawn.
  const std::optional<double> bid = BidPrice(extras);
  ad.revenue = bid ? *bid : DrawRevenue(revenue);
  return ad;
}

void LocalAdNetwork::Load(AdKind kind, const std::string& adUnitId) {
  FullScreenUnit& unit = UnitsOf(kind)[adUnitId];
  if (unit.state != UnitState::Idle) return;  // a load in flight or an ad waiting is kept
  unit.state = UnitState::Loading;
  // Extras ride on this load only, as a bid's answer is good for one auction.
  std::map<std::string, std::string> extras = std::move(unit.extras);
  unit.extras.clear();
  // The record takes its own copy before the callback below moves the extras away.
  loads_.push_back(LoadRecord{adUnitId, FormatName(kind), extras});
  calls_.Post(settings_.loadLatencySeconds, [this, kind, adUnitId, extras = std::move(extras)] {
    FullScreenUnit& loading = UnitsOf(kind)[adUnitId];
    if (draws_.Chance(settings_.loadFailureRate)) {
      // The state changes before the event, so a handler can start the next load from inside it;
      // Load would ignore the request if the unit were still Loading.
      loading.state = UnitState::Idle;
      Trace("network error loading " + adUnitId);
      EventsOf(kind).loadFailed.Invoke(adUnitId, AdError{kNetworkErrorCode, "Network error"});
    } else if (DrawFill()) {
      loading.state = UnitState::Ready;
      loading.ad = MakeAd(adUnitId, FormatName(kind), extras,
                          kind == AdKind::Rewarded ? settings_.rewardedRevenue : settings_.interstitialRevenue);
      Trace("loaded " + adUnitId + " from " + loading.ad.networkName);
      // Handlers get a copy, so the ad they were given stays the same if they act on the unit.
      const AdInfo ad = loading.ad;
      EventsOf(kind).loaded.Invoke(adUnitId, ad);
    } else {
      loading.state = UnitState::Idle;
      Trace("no fill for " + adUnitId);
      EventsOf(kind).loadFailed.Invoke(adUnitId, AdError{kNoFillCode, "No fill"});
    }
  });
}

void LocalAdNetwork::Show(AdKind kind, const std::string& adUnitId) {
  FullScreenUnit& unit = UnitsOf(kind)[adUnitId];
  const auto failDisplay = [&](AdError error) {
    // A unit that never loaded has an empty ad, so the id and format are filled in here for the
    // handler. The posted call owns its copies, as it runs after this method has returned.
    AdInfo ad = unit.ad;
    ad.adUnitId = adUnitId;
    ad.format = FormatName(kind);
    Trace("display failed for " + adUnitId + ": " + error.message);
    calls_.Post(0, [this, kind, adUnitId, error = std::move(error), ad = std::move(ad)] {
      EventsOf(kind).displayFailed.Invoke(adUnitId, error, ad);
    });
  };
  // Checked first, so showing the unit that is already on screen reports "Ad not ready", not
  // "Another ad is on screen".
  if (unit.state != UnitState::Ready) return failDisplay({kNotReadyCode, "Ad not ready"});
  // The unit stays Ready here, so its ad can still be shown once the other one closes.
  if (showing_) return failDisplay({kDisplayFailedCode, "Another ad is on screen"});
  // A scripted failure is used up only by a show that gets this far, and it skips the draw.
  if (std::exchange(failNextDisplay_, false) || draws_.Chance(settings_.displayFailureRate)) {
    unit.state = UnitState::Idle;  // a creative that failed to display is spent
    return failDisplay({kDisplayFailedCode, "Display failed"});
  }
  unit.state = UnitState::Showing;
  showing_ = true;
  const AdInfo ad = unit.ad;
  // Each presenter report is relayed through the queue so events only ever leave Update.
  const auto relay = [this](std::function<void()> deliver) {
    // The callback copies deliver on each report. Reports posted between two Updates fall due
    // together and run in the order the presenter made them.
    return [this, deliver = std::move(deliver)] { calls_.Post(0, deliver); };
  };
  AdPresentationCallbacks callbacks;
  callbacks.displayed = relay([this, kind, adUnitId, ad] {
    EventsOf(kind).displayed.Invoke(adUnitId, ad);
    EventsOf(kind).revenuePaid.Invoke(adUnitId, ad);
  });
  callbacks.clicked = relay([this, kind, adUnitId, ad] { EventsOf(kind).clicked.Invoke(adUnitId, ad); });
  // An interstitial watched to the end raises nothing.
  callbacks.watchedToEnd = relay([this, kind, adUnitId, ad] {
    if (kind == AdKind::Rewarded) rewardedEvents.rewardReceived.Invoke(adUnitId, ad);
  });
  callbacks.closed = relay([this, kind, adUnitId, ad] {
    // Both resets come before the hidden event, so its handler can load this unit or show another
    // at once. Until this runs, the unit still counts as Showing, even if the presenter has
    // already closed the ad.
    showing_ = false;
    UnitsOf(kind)[adUnitId].state = UnitState::Idle;
    EventsOf(kind).hidden.Invoke(adUnitId, ad);
  });
  const double seconds = kind == AdKind::Rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds;
  presenter_->Show(AdPresentation{kind, seconds, ad.networkName}, std::move(callbacks));
}

void LocalAdNetwork::CreateBanner(const std::string& adUnitId, BannerPosition) {
  Banner& banner = banners_[adUnitId];
  // Finding an entry is not enough: setting a placement or an extra also makes one, so only this
  // flag tells a real creation.
  if (banner.created) {
    log::Warning("LocalAdNetwork: banner " + adUnitId + " was already created");
    return;
  }
  banner.created = true;
  LoadBanner(adUnitId);
}

void LocalAdNetwork::SetBannerPlacement(const std::string& adUnitId, std::string placement) {
  banners_[adUnitId].placement = std::move(placement);
}

void LocalAdNetwork::SetBannerLocalExtraParameter(const std::string& adUnitId, std::string key,
                                                  std::string value) {
  banners_[adUnitId].extras[std::move(key)] = std::move(value);
}

void LocalAdNetwork::ShowBanner(const std::string& adUnitId) {
  const auto found = banners_.find(adUnitId);
  if (found == banners_.end() || !found->second.created) {
    log::Warning("LocalAdNetwork: ShowBanner of banner " + adUnitId + ", which was never created");
    return;
  }
  // Remembered even when nothing is loaded yet; the load's callback then puts the banner on
  // screen.
  found->second.visible = true;
  if (!found->second.loaded) return;
  presenter_->ShowBanner(found->second.ad.networkName, [this, adUnitId] { ClickBanner(adUnitId); });
  // Each creative pays once, so hiding and showing the same one again adds no revenue.
  if (!found->second.impressionPaid) PayBannerImpression(adUnitId, found->second);
}

void LocalAdNetwork::HideBanner(const std::string& adUnitId) {
  const auto found = banners_.find(adUnitId);
  // The presenter is told only about a banner that was visible, so hiding an unshown one leaves
  // the strip alone.
  if (found == banners_.end() || !found->second.visible) return;
  found->second.visible = false;
  presenter_->HideBanner();
}

bool LocalAdNetwork::IsBannerVisible(const std::string& adUnitId) const {
  const auto found = banners_.find(adUnitId);
  return found != banners_.end() && found->second.visible;
}

bool LocalAdNetwork::IsBannerLoaded(const std::string& adUnitId) const {
  const auto found = banners_.find(adUnitId);
  return found != banners_.end() && found->second.loaded;
}

void LocalAdNetwork::ClickBanner(const std::string& adUnitId) {
  const auto found = banners_.find(adUnitId);
  // A tap counts only while a loaded banner is visible; one that arrives after hiding is dropped.
  if (found == banners_.end() || !found->second.visible || !found->second.loaded) return;
  const AdInfo ad = found->second.ad;
  calls_.Post(0, [this, adUnitId, ad] { bannerEvents.clicked.Invoke(adUnitId, ad); });
}

void LocalAdNetwork::LoadBanner(const std::string& adUnitId) {
  Banner& banner = banners_[adUnitId];
  // Stops Update from starting a second load while this one is in flight.
  banner.loading = true;
  std::map<std::string, std::string> extras = std::move(banner.extras);
  banner.extras.clear();
  loads_.push_back(LoadRecord{adUnitId, kBannerFormat, extras});
  calls_.Post(settings_.loadLatencySeconds, [this, adUnitId, extras = std::move(extras)] {
    Banner& loading = banners_[adUnitId];
    loading.loading = false;
    // Reset on a miss too, so the retry waits a full refresh period. With 30 s refresh and 1 s
    // latency, a visible banner loads about every 31 s.
    loading.sinceLoad = 0;
    if (!DrawFill()) {
      Trace("no fill for banner " + adUnitId);
      return;  // the refresh timer tries again; the banner keeps its last creative meanwhile
    }
    loading.loaded = true;
    loading.impressionPaid = false;
    loading.ad = MakeAd(adUnitId, kBannerFormat, extras, settings_.bannerRevenue);
    loading.ad.placement = loading.placement;
    const AdInfo ad = loading.ad;
    bannerEvents.loaded.Invoke(adUnitId, ad);
    // Read after the loaded event, since its handler may have shown or hidden the banner.
    if (!loading.visible) return;
    presenter_->ShowBanner(ad.networkName, [this, adUnitId] { ClickBanner(adUnitId); });
    // Still needed after the reset above: a handler that called ShowBanner has already paid for
    // this creative.
    if (!loading.impressionPaid) PayBannerImpression(adUnitId, loading);
  });
}

void LocalAdNetwork::PayBannerImpression(const std::string& adUnitId, Banner& banner) {
  // Marked now, not when the event runs, so a second show before the next Update cannot pay again.
  banner.impressionPaid = true;
  const AdInfo ad = banner.ad;
  calls_.Post(0, [this, adUnitId, ad] { bannerEvents.revenuePaid.Invoke(adUnitId, ad); });
}

void LocalAdNetwork::ShowConsentFlowForExistingUser(std::function<void(std::optional<AdError>)> done) {
  presenter_->ShowConsentDialog([this, done = std::move(done)](std::optional<std::string> error) {
    // Queued even if the dialog answers at once, so done never runs inside this call. No error
    // means the dialog was answered.
    calls_.Post(0, [done, error = std::move(error)] {
      if (!done) return;
      if (error) {
        done(AdError{kDisplayFailedCode, *error});
      } else {
        done(std::nullopt);
      }
    });
  });
}

void LocalAdNetwork::Update(double realSeconds) {
  if (settings_.bannerRefreshSeconds > 0) {
    for (auto& [adUnitId, banner] : banners_) {
      // A hidden banner's timer stands still and goes on from the same value when it is shown
      // again.
      if (!banner.visible || banner.loading) continue;
      banner.sinceLoad += realSeconds;
      if (banner.sinceLoad >= settings_.bannerRefreshSeconds) LoadBanner(adUnitId);
    }
  }
  // Runs last, so a refresh started above already counts this frame's time towards its latency.
  calls_.Update(realSeconds);
}

void LocalAdNetwork::SetPresenter(AdPresenter& presenter) {
  // The ad on screen reports its closing through the old presenter, and the destructor must close
  // it there.
  if (showing_) {
    log::Warning("LocalAdNetwork: the ad presenter cannot change while an ad is on screen");
    return;
  }
  presenter_ = &presenter;
}

void LocalAdNetwork::Trace(const std::string& text) const {
  if (verbose_) log::Info("[LocalAdNetwork] " + text);
}

}  // namespace engine
