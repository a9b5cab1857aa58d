#include "game/autoplay/ad_watcher.h"

#include "platform/sdk/ui_ad_presenter.h"

namespace Orvane::autoplay {
namespace {

// Half the interstitials are closed as soon as the close button is found, the others waited out;
// one rewarded video in five is given up before its end.
constexpr double kCloseInterstitialAtOnce = 0.5;
constexpr double kGiveUpOnRewarded = 0.2;

}  // namespace

void AdWatcher::ChoseRewarded() { _nextRewardedCloseEarly = _random.Chance(kGiveUpOnRewarded); }

engine::Button* AdWatcher::Look(const engine::UiAdPresenter& screens) {
  const std::optional<engine::AdKind> kind = screens.ShownAd();
  // A dialog (consent, debugger): answered at once.
  if (!kind) return screens.CloseButton() ? screens.CloseButton() : screens.AcceptButton();
  if (_onScreen != kind) {
    _onScreen = kind;
    if (*kind == engine::AdKind::Rewarded) {
      ++_rewarded;
      _closeEarly = _nextRewardedCloseEarly;
      _nextRewardedCloseEarly = false;
    } else {
      ++_interstitials;
      _closeEarly = _random.Chance(kCloseInterstitialAtOnce);
    }
    _glanceFrames = _random.Range(30, 151);
  }
  if (_closeEarly) {
    if (_glanceFrames > 0) {
      --_glanceFrames;
      return nullptr;
    }
    return screens.CloseButton();
  }
  return screens.ShownAdWatched() ? screens.CloseButton() : nullptr;
}

}  // namespace Orvane::autoplay
