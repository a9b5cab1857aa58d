#pragma once
// An ad presenter without a screen: each ad is watched by a scripted viewer, in real time,
// as Update is called. Unscripted ads are watched to the end. Used by tests and headless runs.

#include <deque>
#include <optional>
#include <string>

#include "platform/sdk/ad_presenter.h"

namespace engine {

enum class AdViewer {
  WatchToEnd,     // closes right after the countdown ends
  CloseEarly,     // closes halfway through the countdown
  ClickAndWatch,  // clicks at once, then watches to the end
};

class HeadlessAdPresenter final : public AdPresenter {
 public:
  // The viewers of the next ads, in order.
  void Script(AdViewer viewer) { script_.push_back(viewer); }
  // The consent dialog's answer from now on: nothing (answered) or an error text.
  void ScriptConsent(std::optional<std::string> error) { consentError_ = std::move(error); }

  void Show(const AdPresentation& ad, AdPresentationCallbacks callbacks) override;
  void Close() override { current_.reset(); }
  void ShowConsentDialog(std::function<void(std::optional<std::string> error)> done) override;
  void ShowDebugger() override { ++debuggerShown_; }
  void ShowBanner(const std::string&, std::function<void()>) override { bannerShown_ = true; }
  void HideBanner() override { bannerShown_ = false; }

  // Advances the ad on screen by `realSeconds`.
  void Update(double realSeconds);

  bool Showing() const { return current_.has_value(); }
  int AdsShown() const { return adsShown_; }
  int ConsentDialogsShown() const { return consentShown_; }
  int DebuggerShown() const { return debuggerShown_; }
  bool BannerShown() const { return bannerShown_; }

 private:
  struct Current {
    AdPresentation ad;
    AdPresentationCallbacks callbacks;
    AdViewer viewer = AdViewer::WatchToEnd;
    double elapsed = 0;
    bool displayed = false;
  };

  std::deque<AdViewer> script_;
  std::optional<Current> current_;
  std::optional<std::string> consentError_;
  int adsShown_ = 0;
  int consentShown_ = 0;
  int debuggerShown_ = 0;
  bool bannerShown_ = false;
};

}  // namespace engine
