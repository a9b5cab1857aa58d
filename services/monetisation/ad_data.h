#pragma once
// One paid ad impression as the measurement layer keeps it: the ads manager fills it from the
// mediation's impression record, the analytics session stores a list per format. Written as
// JSON in this member order; texts the mediation did not give (`currency`, never known at this
// point) are written as null.

#include <optional>
#include <string>

#include "platform/data/float_text.h"
#include "services/core/json_record.h"
#include "services/monetisation/nullable_json.h"

namespace Orvane::Velmora {

struct AdData {
  // US dollars, narrowed from the mediation's double. Written as the shortest text that reads
  // back to this float (0.0005), not its double widening (0.0005000000237).
  float revenue = 0.0f;
  std::optional<std::string> country_code;
  std::optional<std::string> currency;  // the mediation reports none: always null
  std::optional<std::string> network_name;
  std::optional<std::string> ad_unit_id;
  std::optional<std::string> network_placement;
  std::optional<std::string> placement;
  std::optional<std::string> creative_id;
};

template <class Json>
void to_json(Json& out, const AdData& ad) {
  out = Json::object();
  out["revenue"] = engine::ShortestDouble(ad.revenue);
  out["country_code"] = ad.country_code;
  out["currency"] = ad.currency;
  out["network_name"] = ad.network_name;
  out["ad_unit_id"] = ad.ad_unit_id;
  out["network_placement"] = ad.network_placement;
  out["placement"] = ad.placement;
  out["creative_id"] = ad.creative_id;
}

}  // namespace Orvane::Velmora
