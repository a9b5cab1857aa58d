#pragma once
// The built-in ad network: a stand-in for the mediation SDK that behaves like one. Loads take
// real time and fill at the configured rate; a shown ad goes through the presenter, which
// reports what the viewer did; events come in the real order:
//   load -> loaded | load failed
//   show -> displayed -> revenue paid -> [reward received, when watched to the end] -> hidden
// A show without a loaded ad gives display failed. Everything is delivered from Update.
//
// Supports: interstitial, rewarded, banner (bottom centre, refreshed while visible), local
// extra parameters (a header bid's price becomes the impression's revenue), consent flow and
// debugger through the presenter, scripted load and display outcomes for tests.

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/ad_mediation.h"
#include "platform/sdk/ad_presenter.h"
#include "platform/scene/random.h"
#include "platform/sdk/deferred_calls.h"

namespace engine {

// What impressions pay, in US dollars: log-normal about a median, as real prices spread over
// countries, networks and creatives. `spread` is the standard deviation of the logarithm; 0
// pays the median every time.
struct RevenueSpread {
  double medianUsd = 0;
  double spread = 0;
};

// Every draw (fill, failures, prices) comes from the network's own seeded stream, so that a seeded
// run meets the same ads every time. The defaults fill every load and never fail, for tests that
// script what goes wrong; Realistic() is the network a player meets.
struct LocalAdNetworkSettings {
  // Loads that sometimes find no ad or no network, shows that sometimes fail, and loads that
  // take a second and a half.
  static LocalAdNetworkSettings Realistic();

  double fillRate = 1.0;                  // chance in [0, 1] that a load fills
  double loadFailureRate = 0.0;           // chance that a load fails with a network error instead
  double displayFailureRate = 0.0;        // chance that a loaded ad fails when it is shown
  double loadLatencySeconds = 1.0;        // real seconds from load to loaded or load failed
  double initializeSeconds = 0.5;         // real seconds from Initialize to initialized
  // Impressions without a header bid. A tenth of a cent is a typical full-screen price; about
  // one interstitial in twenty and most banners pay under a hundredth of a cent.
  RevenueSpread interstitialRevenue{0.0008, 1.3};
  RevenueSpread rewardedRevenue{0.0015, 1.2};
  RevenueSpread bannerRevenue{0.00004, 1.0};
  std::vector<std::string> networkNames{"Local Network"};  // impressions take them in turn
  std::string countryCode = "US";
  ConsentGeography consentGeography = ConsentGeography::Other;
  double interstitialSeconds = 5.0;  // how long each format runs on screen, real seconds
  double rewardedSeconds = 15.0;
  double bannerRefreshSeconds = 30.0;  // a visible banner loads a new creative this often; 0: never
};

enum class LoadOutcome { Fill, NoFill };

class LocalAdNetwork final : public AdMediation, public ConsentService {
 public:
  static constexpr int kNoFillCode = 204;
  static constexpr int kNotReadyCode = -24;
  static constexpr int kDisplayFailedCode = -23;
  static constexpr int kNetworkErrorCode = -1009;

  // Every fill, failure and price is drawn from `draws`.
  LocalAdNetwork(LocalAdNetworkSettings settings, AdPresenter& presenter, random::Stream draws);
  ~LocalAdNetwork() override;
  LocalAdNetwork(const LocalAdNetwork&) = delete;
  LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

  std::string PlatformName() const override { return "Local Ad Network"; }
  void SetUserId(std::string userId) override { userId_ = std::move(userId); }
  void SetVerboseLogging(bool enabled) override { verbose_ = enabled; }
  void SetExtraParameter(std::string key, std::string value) override;
  void Initialize() override;

  void LoadInterstitial(const std::string& adUnitId) override;
  bool IsInterstitialReady(const std::string& adUnitId) const override;
  void ShowInterstitial(const std::string& adUnitId) override;
  void SetInterstitialLocalExtraParameter(const std::string& adUnitId, std::string key, std::string value) override;

  void LoadRewarded(const std::string& adUnitId) override;
  bool IsRewardedReady(const std::string& adUnitId) const override;
  void ShowRewarded(const std::string& adUnitId) override;
  void SetRewardedLocalExtraParameter(const std::string& adUnitId, std::string key, std::string value) override;

  void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
  void SetBannerPlacement(const std::string& adUnitId, std::string placement) override;
  void ShowBanner(const std::string& adUnitId) override;
  void HideBanner(const std::string& adUnitId) override;
  void SetBannerLocalExtraParameter(const std::string& adUnitId, std::string key, std::string value) override;

  ConsentService& Consent() override { return *this; }
  void ShowConsentFlowForExistingUser(std::function<void(std::optional<AdError>)> done) override;
  void ShowDebugger() override { presenter_->ShowDebugger(); }

  // Advances loads, banner refreshes and delivers events; `realSeconds` is the frame's real
  // duration, so ads keep their pace while the game is paused.
  void Update(double realSeconds);
  // Replaces the presenter (the UI overlay once it exists); ignored while an ad is on screen.
  void SetPresenter(AdPresenter& presenter);

  // Tests: outcomes of the next loads, in order, in place of the fill rate; and a display
  // failure for the next show.
  void ScriptLoad(LoadOutcome outcome) { scriptedLoads_.push_back(outcome); }
  void ScriptDisplayFailure() { failNextDisplay_ = true; }
  // The banner strip was tapped.
  void ClickBanner(const std::string& adUnitId);

  struct LoadRecord {
    std::string adUnitId;
    std::string format;
    std::map<std::string, std::string> extras;  // the local extra parameters it carried
  };
  const std::vector<LoadRecord>& Loads() const { return loads_; }
  bool IsInitialized() const { return initialized_; }
  bool IsShowing() const { return showing_; }
  bool IsBannerVisible(const std::string& adUnitId) const;
  bool IsBannerLoaded(const std::string& adUnitId) const;
  const std::string& UserId() const { return userId_; }
  bool VerboseLogging() const { return verbose_; }
  const std::map<std::string, std::string>& ExtraParameters() const { return extraParameters_; }

 private:
  enum class UnitState { Idle, Loading, Ready, Showing };
  struct FullScreenUnit {
    UnitState state = UnitState::Idle;
    AdInfo ad;
    std::map<std::string, std::string> extras;
  };
  struct Banner {
    // Extras may be set before the banner is made (a header bid is handed over first).
    bool created = false;
    bool visible = false;
    bool loading = false;
    bool loaded = false;
    bool impressionPaid = false;
    double sinceLoad = 0;
    std::string placement;
    AdInfo ad;
    std::map<std::string, std::string> extras;
  };

  void Load(AdKind kind, const std::string& adUnitId);
  void Show(AdKind kind, const std::string& adUnitId);
  void LoadBanner(const std::string& adUnitId);
  void PayBannerImpression(const std::string& adUnitId, Banner& banner);
  bool DrawFill();
  double DrawRevenue(const RevenueSpread& spread);
  AdInfo MakeAd(const std::string& adUnitId, const std::string& format,
                const std::map<std::string, std::string>& extras, const RevenueSpread& revenue);
  FullScreenAdEvents& EventsOf(AdKind kind);
  std::map<std::string, FullScreenUnit>& UnitsOf(AdKind kind);
  void Trace(const std::string& text) const;

  LocalAdNetworkSettings settings_;
  AdPresenter* presenter_;
  random::Stream draws_;
  DeferredCalls calls_;
  std::map<std::string, FullScreenUnit> interstitials_;
  std::map<std::string, FullScreenUnit> rewarded_;
  std::map<std::string, Banner> banners_;
  std::map<std::string, std::string> extraParameters_;
  std::deque<LoadOutcome> scriptedLoads_;
  std::vector<LoadRecord> loads_;
  std::string userId_;
  bool verbose_ = false;
  bool initializing_ = false;
  bool initialized_ = false;
  bool showing_ = false;
  bool failNextDisplay_ = false;
  size_t nextNetwork_ = 0;
  int nextCreative_ = 0;
};

}  // namespace engine
