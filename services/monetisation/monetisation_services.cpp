/*
 * Registers each monetisation component under a string equal to its class name, which is how
 * templates know it, so renaming a class must leave its string unchanged. MmpBaseManager has no
 * entry because it is abstract: its Init, SendEvent and SetConsent are pure virtual, and only a
 * concrete manager derived from it can be created.
 */
#include "services/monetisation/monetisation_services.h"

#include "platform/data/component_types.h"
#include "services/monetisation/ab_testing_manager.h"
#include "services/monetisation/ads_manager.h"
#include "services/monetisation/analytics_manager.h"
#include "services/monetisation/analytics_sdk_manager.h"
#include "services/monetisation/attribution_sdk_manager.h"
#include "services/monetisation/mmp_manager.h"
#include "services/monetisation/request_manager.h"
#include "services/monetisation/social_sdk_manager.h"

namespace Orvane::Velmora {

void RegisterMonetisationServices() {
  engine::ComponentTypes::Register<AdsManager>("AdsManager");
  engine::ComponentTypes::Register<ABTestingManager>("ABTestingManager");
  engine::ComponentTypes::Register<AnalyticsManager>("AnalyticsManager");
  engine::ComponentTypes::Register<RequestManager>("RequestManager");
  engine::ComponentTypes::Register<MmpManager>("MmpManager");
  engine::ComponentTypes::Register<AttributionSdkManager>("AttributionSdkManager");
  engine::ComponentTypes::Register<AnalyticsSdkManager>("AnalyticsSdkManager");
  engine::ComponentTypes::Register<SocialSdkManager>("SocialSdkManager");
}

}  // namespace Orvane::Velmora
