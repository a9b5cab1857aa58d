#include "services/monetisation/monetisation_services.h"

#include "platform/data/component_types.h"
#include "services/monetisation/ab_testing_manager.h"
#include "services/monetisation/ads_manager.h"
#include "services/monetisation/analytics_manager.h"
#include "services/monetisation/request_manager.h"

namespace Orvane::Velmora {

void RegisterMonetisationServices() {
  engine::ComponentTypes::Register<AdsManager>("AdsManager");
  engine::ComponentTypes::Register<ABTestingManager>("ABTestingManager");
  engine::ComponentTypes::Register<AnalyticsManager>("AnalyticsManager");
  engine::ComponentTypes::Register<RequestManager>("RequestManager");
}

}  // namespace Orvane::Velmora
