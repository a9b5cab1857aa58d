#pragma once
// What the ads manager reports to the analytics session: each shown or clicked ad and each paid
// impression, per format. The analytics manager implements it; the ads manager finds it on the
// manager the root registered, and reports nothing while there is none.

#include "services/monetisation/ad_data.h"

namespace Orvane::Velmora {

class AdAnalyticsPort {
 public:
  virtual ~AdAnalyticsPort() = default;
  virtual void InterstitialShow() = 0;
  virtual void InterstitialClick() = 0;
  virtual void AddInterstitialAdData(const AdData& data) = 0;
  virtual void RewardedShow() = 0;
  virtual void RewardedClick() = 0;
  virtual void AddRewardedAdData(const AdData& data) = 0;
  virtual void BannerShow() = 0;
  virtual void BannerClick() = 0;
  virtual void AddBannerAdData(const AdData& data) = 0;
};

}  // namespace Orvane::Velmora
