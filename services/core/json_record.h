#pragma once
// Records written as JSON with their members in declaration order, as stored saves and the
// session documents need them. nlohmann's own NLOHMANN_DEFINE_TYPE_INTRUSIVE (in the version
// we build with) only serves nlohmann::json, whose objects sort their keys; this macro gives
// the same functions for every JSON type, ordered_json included:
//
//   struct LevelPower {
//     Power_e Power = Power_e::Soul;
//     int level = 0;
//     OV_JSON_RECORD(LevelPower, Power, level)
//   };
//
// Enumerations are written as their numbers.

#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#define OV_JSON_RECORD(Type, ...)                                                                        \
  template <class OvJson>                                                                                \
    requires nlohmann::detail::is_basic_json<OvJson>::value                                              \
  friend void to_json(OvJson& nlohmann_json_j, const Type& nlohmann_json_t) {                            \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                             \
  }                                                                                                      \
  template <class OvJson>                                                                                \
    requires nlohmann::detail::is_basic_json<OvJson>::value                                              \
  friend void from_json(const OvJson& nlohmann_json_j, Type& nlohmann_json_t) {                          \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM, __VA_ARGS__))                           \
  }

namespace Orvane {

// Compact JSON text of `value`: in member order when the type can be written as ordered_json
// (OV_JSON_RECORD), else as nlohmann::json gives it. Text that is not UTF-8 is written with
// replacement characters rather than throwing.
template <class T>
std::string ToJsonText(const T& value) {
  if constexpr (std::is_constructible_v<nlohmann::ordered_json, const T&>) {
    return nlohmann::ordered_json(value).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  } else {
    return nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
}

}  // namespace Orvane
