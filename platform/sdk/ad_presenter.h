#pragma once
// How the local ad network puts its screens up. The UI layer implements it with an overlay
// that counts the ad's seconds down and offers a close button; HeadlessAdPresenter plays
// scripted viewers for tests and headless runs. The network never draws anything itself.

#include <functional>
#include <optional>
#include <string>

namespace engine {

enum class AdKind { Interstitial, Rewarded };

struct AdPresentation {
  AdKind kind = AdKind::Interstitial;
  double durationSeconds = 0;  // real seconds the ad runs until it counts as watched to the end
  std::string networkName;     // for the overlay's caption
};

// The presenter reports back through these, from its own per-frame update. `watchedToEnd`
// precedes `closed` when the countdown ran out; an ad closed earlier gets `closed` alone.
struct AdPresentationCallbacks {
  std::function<void()> displayed;
  std::function<void()> clicked;
  std::function<void()> watchedToEnd;
  std::function<void()> closed;
};

class AdPresenter {
 public:
  virtual ~AdPresenter() = default;
  // At most one ad is up at a time; the network does not ask for a second.
  virtual void Show(const AdPresentation& ad, AdPresentationCallbacks callbacks) = 0;
  // Takes the current ad down without any further callback (the network is shutting down).
  virtual void Close() = 0;
  // The banner strip at the bottom centre of the screen, naming the network that filled it; a
  // refreshed creative shows it again with the new name. `clicked` runs when it is tapped.
  virtual void ShowBanner(const std::string& networkName, std::function<void()> clicked) = 0;
  virtual void HideBanner() = 0;
  // The consent dialog; `done` gets the error text when the user could not answer it.
  virtual void ShowConsentDialog(std::function<void(std::optional<std::string> error)> done) = 0;
  virtual void ShowDebugger() = 0;
};

}  // namespace engine
