#pragma once
// How the autoplayer meets the ad screens, as a player would: it waits an interstitial out or
// closes it at once, watches a rewarded video to the end or gives up on it, and closes a dialog.
// Every choice is drawn from a stream of its own, made from the autoplayer's seed, so one seed
// meets the ads the same way every time, however the rest of the autoplayer's draws change. It counts the full-screen ads it sees, as the stored counters count them.

#include <optional>
#include <utility>

#include "platform/scene/random.h"
#include "platform/sdk/ad_presenter.h"

namespace engine {
class Button;
class UiAdPresenter;
}  // namespace engine

namespace Orvane::autoplay {

class AdWatcher {
 public:
  explicit AdWatcher(engine::random::Stream draws) : _random(std::move(draws)) {}

  // Called each frame while an ad screen is up: the button to press now, or null to keep
  // watching.
  engine::Button* Look(const engine::UiAdPresenter& screens);
  // Called each frame without an ad screen.
  void NoScreen() { _onScreen.reset(); }
  // The player asked for a rewarded video; whether it will be watched through is decided now.
  void ChoseRewarded();

  int Interstitials() const { return _interstitials; }
  int Rewarded() const { return _rewarded; }

 private:
  engine::random::Stream _random;
  std::optional<engine::AdKind> _onScreen;
  bool _closeEarly = false;
  bool _nextRewardedCloseEarly = false;
  int _glanceFrames = 0;  // how long an ad closed early is looked at first
  int _interstitials = 0;
  int _rewarded = 0;
};

}  // namespace Orvane::autoplay
