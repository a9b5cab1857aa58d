#pragma once
// One paid ad impression as the measurement layer keeps it: the ads manager fills it from the
// mediation's impression record, the analytics session stores a list per format. Written as
// JSON in this member order; `currency` is never known at this point and is written as null.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace Orvane::Velmora {

struct AdData {
  float revenue = 0;  // US dollars, narrowed from the mediation's double
  std::string country_code;
  std::optional<std::string> currency;
  std::string network_name;
  std::string ad_unit_id;
  std::string network_placement;
  std::string placement;
  std::string creative_id;

  // Written by hand: the JSON library of this build has no conversion for std::optional.
  template <class Json>
    requires nlohmann::detail::is_basic_json<Json>::value
  friend void to_json(Json& json, const AdData& data) {
    json = Json::object();
    json["revenue"] = data.revenue;
    json["country_code"] = data.country_code;
    json["currency"] = data.currency ? Json(*data.currency) : Json(nullptr);
    json["network_name"] = data.network_name;
    json["ad_unit_id"] = data.ad_unit_id;
    json["network_placement"] = data.network_placement;
    json["placement"] = data.placement;
    json["creative_id"] = data.creative_id;
  }
};

}  // namespace Orvane::Velmora
