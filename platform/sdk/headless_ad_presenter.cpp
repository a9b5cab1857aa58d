/*
 * Plays an ad without drawing it: Show stores the ad with the next scripted viewer, and Update
 * moves it from displayed to closed, at most one stage per call.
 */
#include "platform/sdk/headless_ad_presenter.h"

#include <utility>

namespace engine {

void HeadlessAdPresenter::Show(const AdPresentation& ad, AdPresentationCallbacks callbacks) {
  Current current{ad, std::move(callbacks), AdViewer::WatchToEnd, 0, false};
  // Once the script has run out, viewers watch to the end.
  if (!script_.empty()) {
    current.viewer = script_.front();
    script_.pop_front();
  }
  current_ = std::move(current);
  ++adsShown_;
}

void HeadlessAdPresenter::ShowConsentDialog(std::function<void(std::optional<std::string> error)> done) {
  ++consentShown_;
  if (done) done(consentError_);
}

void HeadlessAdPresenter::Update(double realSeconds) {
  if (!current_) return;
  // Copies: a callback may show the next ad or close this one.
  const AdPresentationCallbacks callbacks = current_->callbacks;
  if (!current_->displayed) {
    current_->displayed = true;
    if (callbacks.displayed) callbacks.displayed();
    if (current_ && current_->viewer == AdViewer::ClickAndWatch && callbacks.clicked) callbacks.clicked();
    return;  // the countdown starts with the first frame on screen
  }
  current_->elapsed += realSeconds;
  const double duration = current_->ad.durationSeconds;
  if (current_->viewer == AdViewer::CloseEarly) {
    // An early closer leaves halfway: a 30 second ad closes once 15 seconds have elapsed, without
    // watchedToEnd.
    if (current_->elapsed < duration * 0.5) return;
    current_.reset();
    if (callbacks.closed) callbacks.closed();
    return;
  }
  if (current_->elapsed < duration) return;
  // Cleared before the callbacks run; clearing afterwards would wipe out an ad that one of them
  // had just shown.
  current_.reset();
  if (callbacks.watchedToEnd) callbacks.watchedToEnd();
  if (callbacks.closed) callbacks.closed();
}

}  // namespace engine
