#pragma once
// How the autoplayer meets the ad screens, as a player would: it waits an interstitial out or
// closes it at once, watches a rewarded video to the end or gives up on it, and closes a dialog.
// Every choice is drawn from the autoplayer's seeded source, so one seed meets the ads the same
// way every time. It counts the full-screen ads it sees, as the stored counters count them.

#include <optional>
#include <random>

#include "platform/sdk/ad_presenter.h"

namespace engine {
class Button;
class UiAdPresenter;
}  // namespace engine

namespace Orvane::autoplay {

class AdWatcher {
 public:
  explicit AdWatcher(std::mt19937_64& random) : _random(random) {}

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
  bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(_random) < p; }

  std::mt19937_64& _random;
  std::optional<engine::AdKind> _onScreen;
  bool _closeEarly = false;
  bool _nextRewardedCloseEarly = false;
  int _glanceFrames = 0;  // how long an ad closed early is looked at first
  int _interstitials = 0;
  int _rewarded = 0;
};

}  // namespace Orvane::autoplay
