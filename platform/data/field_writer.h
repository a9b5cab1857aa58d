#pragma once
// Writes a component's described fields as JSON, in the form templates use; the debug dump of
// a scene is made of these.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "platform/data/asset.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

namespace engine {

class FieldWriter;

template <class T>
concept DescribableForWriting = requires(T& value, FieldWriter& writer) { value.Describe(writer); };

class FieldWriter {
 public:
  explicit FieldWriter(nlohmann::ordered_json& out) : out_(out) {}

  template <class T>
  void Field(std::string_view name, const T& value) {
    out_[std::string(name)] = Write(value);
  }
  template <class Method>
  void Operation(std::string_view, Method) {}

 private:
  static nlohmann::ordered_json Write(bool value) { return value; }
  static nlohmann::ordered_json Write(int value) { return value; }
  static nlohmann::ordered_json Write(int64_t value) { return value; }
  static nlohmann::ordered_json Write(uint32_t value) { return value; }
  static nlohmann::ordered_json Write(float value) { return value; }
  static nlohmann::ordered_json Write(double value) { return value; }
  static nlohmann::ordered_json Write(const std::string& value) { return value; }
  static nlohmann::ordered_json Write(const glm::vec2& value) { return {value.x, value.y}; }
  static nlohmann::ordered_json Write(const glm::vec3& value) { return {value.x, value.y, value.z}; }
  static nlohmann::ordered_json Write(const glm::vec4& value) { return {value.x, value.y, value.z, value.w}; }
  static nlohmann::ordered_json Write(const glm::quat& value);

  template <class E>
    requires std::is_enum_v<E>
  static nlohmann::ordered_json Write(E value) {
    return static_cast<int>(value);
  }
  template <class T>
  static nlohmann::ordered_json Write(const std::vector<T>& values) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const T& value : values) array.push_back(Write(value));
    return array;
  }
  // References are written as the target's name: a dump is for reading, not for loading.
  template <class T>
  static nlohmann::ordered_json Write(const Ref<T>& ref) {
    // Resolved once: the compiler cannot tell that a second look-up is not null either.
    const T* target = ref.Get();
    if (!target) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>) {
      return "->" + target->Name();
    } else {
      return "->" + target->Object().Name();
    }
  }
  template <class T>
  static nlohmann::ordered_json Write(const Asset<T>& asset) {
    if (asset.Path().empty()) return nullptr;
    return asset.Path();
  }
  template <DescribableForWriting T>
  static nlohmann::ordered_json Write(const T& record) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    FieldWriter nested(object);
    // Descriptions are written once for reading and writing, hence not const.
    const_cast<T&>(record).Describe(nested);
    return object;
  }

  nlohmann::ordered_json& out_;
};

}  // namespace engine
