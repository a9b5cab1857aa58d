/*
 * Brings up the social SDK when the root's configuration has an app id, and stops the scene clock
 * while the SDK covers the game. Awake registers the component with the root, then runs
 * InitCallback directly if the SDK is already initialised, or passes it to Initialize as a
 * callback. Both callbacks do nothing until Awake has set _isEnable.
 */
#include "services/monetisation/social_sdk_manager.h"

#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/sdk/social_network.h"
#include "platform/time/clock.h"
#include "services/core/ov_config.h"
#include "services/core/ov_manager.h"

namespace Orvane::Velmora {

void SocialSdkManager::Awake() {
  OVManager* root = ovManager();
  if (!root) return;
  root->SetSocialSdkManager(engine::Ref<SocialSdkManager>(this));
  if (root->ovConfig()->SocialAppId.empty()) {
    OVConfig::LogWarning("[Social] SocialAppId is empty: the social SDK is not initialised");
    return;
  }
  _isEnable = true;
  engine::SocialNetwork* sdk = GetScene().Services().Find<engine::SocialNetwork>();
  if (!sdk) return;
  if (sdk->IsInitialized()) {
    InitCallback();
    return;
  }
  // The callbacks look the component up through a Ref on each call, so a late one finds null and
  // does nothing.
  engine::Ref<SocialSdkManager> self(this);
  sdk->Initialize(
      [self] {
        if (SocialSdkManager* manager = self.Get()) manager->InitCallback();
      },
      [self](bool isGameShown) {
        if (SocialSdkManager* manager = self.Get()) manager->OnHideGame(isGameShown);
      });
}

void SocialSdkManager::InitCallback() {
  if (!_isEnable) return;
  engine::SocialNetwork* sdk = GetScene().Services().Find<engine::SocialNetwork>();
  if (sdk && sdk->IsInitialized()) {
    sdk->ActivateApp();
  } else {
    engine::log::Error("[Social] Failed to Initialize the social SDK");
  }
}

void SocialSdkManager::OnHideGame(bool isGameShown) {
  if (!_isEnable) return;
  auto* clock = GetScene().Services().Find<engine::Clock>();
  if (!clock) return;
  // Only the first of repeated hide calls saves the time scale; a second would save the 0 set
  // here, and showing the game would leave it frozen.
  if (!isGameShown && !_hidden) {
    _timeScaleBeforeHiding = clock->TimeScale();
    _hidden = true;
    clock->SetTimeScale(0.0f);
  } else if (isGameShown && _hidden) {
    _hidden = false;
    clock->SetTimeScale(_timeScaleBeforeHiding);
  }
}

}  // namespace Orvane::Velmora
