#pragma once
// Starts the social-network SDK when the configuration names the game's app id there, reports
// the app's activation to it, and freezes the game while the SDK's own screens cover it.

#include "services/core/base_manager.h"

namespace Orvane::Velmora {

class SocialSdkManager : public BaseManager {
 public:
  static constexpr int kExecutionOrder = -15;

  void InitCallback();
  // `isGameShown` false while the SDK's screens hide the game: the time scale goes to 0, and
  // back to what it was (not to 1: an ad may hold it at 0) when the game shows again.
  void OnHideGame(bool isGameShown);

  void Describe(auto&) {}

 protected:
  void Awake() override;

 private:
  bool _isEnable = false;
  float _timeScaleBeforeHiding = 1.0f;
  bool _hidden = false;
};

}  // namespace Orvane::Velmora
