#pragma once
// Reads a component's serialised fields from template JSON. Each component class describes its
// fields once, and the same description drives this reader, the debug dump and the operations
// callable by name:
//
//   void Describe(auto& fields) {
//     fields.Field("_power", _power);          // int, float, bool, string, enum, vec, colour ...
//     fields.Field("_other", _other);          // Ref<Door>: "#id" in the same template
//     fields.Field("_stone", _stone);          // Asset<Template>: a resource path
//     fields.Operation("Open", &Door::Open);   // callable by name (delayed calls, animation events)
//   }
//
// Wrong value types, unknown fields and dangling references are reported with the file and
// the JSON path of the value.

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "platform/data/asset.h"
#include "platform/data/enum_range.h"
#include "platform/data/resources.h"
#include "platform/data/template.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

namespace engine {

// What "#id" names inside one template copy.
struct RefTarget {
  SceneObject* object = nullptr;
  Component* component = nullptr;
};

class RefResolver {
 public:
  virtual ~RefResolver() = default;
  virtual const RefTarget* Find(int scope, std::string_view id) const = 0;
};

// Collects load errors as "file: /json/path: message".
class LoadErrors {
 public:
  void Add(std::string_view file, std::string_view jsonPath, std::string_view message);
  bool Empty() const { return lines_.empty(); }
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

class FieldReader;

// Records (and components) with a field description of their own.
template <class T>
concept Describable = requires(T& value, FieldReader& reader) { value.Describe(reader); };

class FieldReader {
 public:
  FieldReader(const std::vector<TemplateField>& fields, const RefResolver& resolver, Resources& resources,
              LoadErrors& errors);
  ~FieldReader();
  FieldReader(const FieldReader&) = delete;
  FieldReader& operator=(const FieldReader&) = delete;

  template <class T>
  void Field(std::string_view name, T& value) {
    const TemplateField* field = Take(name);
    if (!field) return;
    path_ = *field->jsonPath;
    file_ = field->file;
    scope_ = field->scope;
    Read(*field->value, value);
  }
  template <class Method>
  void Operation(std::string_view, Method) {}

  // Reports every field the description did not take.
  void Finish();

 private:
  void Read(const nlohmann::json& json, bool& value);
  void Read(const nlohmann::json& json, int& value);
  void Read(const nlohmann::json& json, int64_t& value);
  void Read(const nlohmann::json& json, uint32_t& value);
  void Read(const nlohmann::json& json, float& value);
  void Read(const nlohmann::json& json, double& value);
  void Read(const nlohmann::json& json, std::string& value);
  void Read(const nlohmann::json& json, glm::vec2& value);
  void Read(const nlohmann::json& json, glm::vec3& value);
  void Read(const nlohmann::json& json, glm::vec4& value);
  void Read(const nlohmann::json& json, glm::quat& value);  // Euler degrees [x, y, z]

  template <class E>
    requires std::is_enum_v<E>
  void Read(const nlohmann::json& json, E& value) {
    static_assert(RangedEnum<E>, "an enum read from data declares FieldRange beside it (platform/data/enum_range.h)");
    int number = static_cast<int>(value);
    const size_t errorsBefore = errors_.Lines().size();
    Read(json, number);
    if (errors_.Lines().size() != errorsBefore) return;
    const EnumRange range = FieldRange(value);
    if (!range.Contains(number)) return Fail(DescribeRefusal(range, number));
    value = static_cast<E>(number);
  }
  template <class T>
  void Read(const nlohmann::json& json, std::vector<T>& values) {
    if (!json.is_array()) return Fail("expected an array");
    // Read aside, so that a list with one bad element keeps its previous value whole.
    std::vector<T> read(json.size());
    const size_t errorsBefore = errors_.Lines().size();
    const size_t pathLength = path_.size();
    for (size_t i = 0; i < json.size(); ++i) {
      path_ += '/' + std::to_string(i);
      Read(json[i], read[i]);
      path_.resize(pathLength);
    }
    if (errors_.Lines().size() == errorsBefore) values = std::move(read);
  }
  template <class T>
  void Read(const nlohmann::json& json, Ref<T>& ref) {
    const RefTarget* target = FindTarget(json);
    if (!target) {
      ref = nullptr;
      return;
    }
    if constexpr (std::is_same_v<T, SceneObject>) {
      ref = target->object ? target->object : &target->component->Object();
    } else {
      T* typed = target->component ? dynamic_cast<T*>(target->component) : target->object->GetComponent<T>();
      if (!typed) return Fail("the referenced id has no component of the field's type");
      ref = typed;
    }
  }
  template <class T>
  void Read(const nlohmann::json& json, Asset<T>& asset) {
    if (json.is_null()) {
      asset = {};
      return;
    }
    if (!json.is_string()) return Fail("expected a resource path");
    const std::string& path = json.get_ref<const std::string&>();
    if (!IsValidResourcePath(path)) return Fail("invalid resource path \"" + path + "\"");
    // Only the loader's trial copy meets a resource still being loaded (a tile that spawns the
    // next tile of its kind); real copies are made after the load and get the value.
    if (resources_.IsLoading<T>(path)) {
      asset = Asset<T>(path, nullptr);
      return;
    }
    // A missing resource is logged by the cache and leaves the field empty: the object still
    // loads and shows its fallback.
    asset = Asset<T>(path, resources_.Load<T>(path));
  }
  template <Describable T>
  void Read(const nlohmann::json& json, T& record) {
    if (!json.is_object()) return Fail("expected an object");
    std::vector<TemplateField> fields;
    for (const auto& [key, member] : json.items()) {
      fields.emplace_back(key, member, scope_, file_, path_ + "/" + key);
    }
    FieldReader nested(fields, resolver_, resources_, errors_);
    record.Describe(nested);
    nested.Finish();
  }

  const TemplateField* Take(std::string_view name);
  // Null for JSON null, and (with an error) for anything that is not a known "#id".
  const RefTarget* FindTarget(const nlohmann::json& json);
  void Fail(std::string_view message);
  static std::string DescribeRefusal(const EnumRange& range, int number);

  const std::vector<TemplateField>& fields_;
  std::vector<bool> taken_;
  const RefResolver& resolver_;
  Resources& resources_;
  LoadErrors& errors_;
  std::shared_ptr<const std::string> file_;
  std::string path_;
  int scope_ = 0;
};

}  // namespace engine
