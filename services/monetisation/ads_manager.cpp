#include "services/monetisation/ads_manager.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "services/core/ov_config.h"
#include "services/core/ov_manager.h"

namespace Orvane::Velmora {
namespace {

// iOS builds read the Ios keys; every other build (Android, and the desktop with its local ad
// network) reads the Android ones.
#if defined(__APPLE__) && TARGET_OS_IPHONE
constexpr bool kIosKeys = true;
#else
constexpr bool kIosKeys = false;
#endif

const OVConfig* Config() {
  const OVManager* root = BaseManager::ovManager();
  return root ? root->ovConfig() : nullptr;
}

std::string PlatformKey(const std::string OVConfig::*ios, const std::string OVConfig::*android) {
  const OVConfig* config = Config();
  if (!config) return {};
  return kIosKeys ? config->*ios : config->*android;
}

}  // namespace

void AdsManager::Awake() {
  if (OVManager* root = ovManager()) root->SetAdsManager(engine::Ref<AdsManager>(this));
  if (GetInterstitialKey().empty() && GetRewardedKey().empty() && GetBannerKey().empty()) {
    OVConfig::LogWarning("[Ads] not init");
  }
}

bool AdsManager::ShowInterstitial(std::function<void()> action, float /*delay*/, bool /*force*/) {
  if (action) action();
  return false;
}

bool AdsManager::ShowRewarded(std::function<void(bool)> action) {
  if (action) action(false);
  return false;
}

std::string AdsManager::GetInterstitialKey() const {
  return PlatformKey(&OVConfig::IosInterstitial, &OVConfig::AndroidInterstitial);
}

std::string AdsManager::GetRewardedKey() const { return PlatformKey(&OVConfig::IosRewarded, &OVConfig::AndroidRewarded); }

std::string AdsManager::GetBannerKey() const { return PlatformKey(&OVConfig::IosBanner, &OVConfig::AndroidBanner); }

}  // namespace Orvane::Velmora
