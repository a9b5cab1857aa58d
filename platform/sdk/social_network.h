#pragma once
// The social-network port: start-up, app activation, and the callback that says whether the
// SDK's own screens hide the game. Callbacks run on the main thread from the SDK's per-frame
// update.
//
// Backends: LocalSocialNetwork (built in: a JSON-lines journal in the data folder).

#include <functional>

namespace engine {

class SocialNetwork {
 public:
  virtual ~SocialNetwork() = default;
  virtual bool IsInitialized() const = 0;
  // `onHideGame` receives true when the game is shown again, false while the SDK covers it.
  virtual void Initialize(std::function<void()> onInitialized, std::function<void(bool isGameShown)> onHideGame) = 0;
  virtual void ActivateApp() = 0;
};

}  // namespace engine
