#pragma once
// Members that the session document writes as null when they hold nothing: texts the SDKs have
// not delivered yet (std::optional) and the record shared with the attribution manager
// (std::shared_ptr). The nlohmann version we build with knows neither.

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

NLOHMANN_JSON_NAMESPACE_BEGIN

template <class T>
struct adl_serializer<std::optional<T>> {
  template <class Json>
  static void to_json(Json& out, const std::optional<T>& value) {
    if (value) {
      out = *value;
    } else {
      out = nullptr;
    }
  }
  template <class Json>
  static void from_json(const Json& in, std::optional<T>& value) {
    if (in.is_null()) {
      value.reset();
    } else {
      value = in.template get<T>();
    }
  }
};

template <class T>
struct adl_serializer<std::shared_ptr<T>> {
  template <class Json>
  static void to_json(Json& out, const std::shared_ptr<T>& value) {
    if (value) {
      out = *value;
    } else {
      out = nullptr;
    }
  }
};

NLOHMANN_JSON_NAMESPACE_END
