#include "services/monetisation/monetisation_services.h"

#include "platform/data/component_types.h"
#include "services/monetisation/ads_manager.h"

namespace Orvane::Velmora {

void RegisterMonetisationServices() { engine::ComponentTypes::Register<AdsManager>("AdsManager"); }

}  // namespace Orvane::Velmora
