#pragma once
// Where the install came from, as the attribution SDK's deferred deep link says. The
// attribution SDK manager owns one and fills it; every session document points at that same
// record, so a deep link that arrives mid-session shows in the session's upload.

#include <optional>
#include <string>

#include "services/core/json_record.h"
#include "services/monetisation/nullable_json.h"

namespace Orvane::Velmora {

struct AttributionData {
  bool is_init = false;  // the SDK has delivered its deep-link data
  std::optional<std::string> advertising_id;
  std::optional<std::string> ad_network;
  std::optional<std::string> campaign_id;
  std::optional<std::string> campaign_name;
  std::optional<std::string> site_id;
  std::optional<std::string> referrer;
  std::optional<std::string> deferred_deeplink_url;
  bool clicked_attribution_link = false;
  bool is_first_session = false;

  OV_JSON_RECORD(AttributionData, is_init, advertising_id, ad_network, campaign_id, campaign_name, site_id,
                 referrer, deferred_deeplink_url, clicked_attribution_link, is_first_session)
};

}  // namespace Orvane::Velmora
