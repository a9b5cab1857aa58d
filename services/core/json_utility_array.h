#pragma once
// A list of records as a bare JSON array, and back. Element types are declared with
// OV_JSON_RECORD (json_record.h) to keep their member order.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/log.h"
#include "services/core/json_record.h"

namespace Orvane::Velmora {

class JsonUtilityArray {
 public:
  JsonUtilityArray() = delete;

  template <class T>
  static std::string ToJson(const std::vector<T>& data) {
    return ToJsonText(data);
  }
  // Text that is not an array of T gives an empty list and a log line.
  template <class T>
  static std::vector<T> FromJson(std::string_view str) {
    try {
      return nlohmann::json::parse(str).get<std::vector<T>>();
    } catch (const nlohmann::json::exception& error) {
      engine::log::Error(std::string("[JSON] not an array of records: ") + error.what());
      return {};
    }
  }
};

}  // namespace Orvane::Velmora
