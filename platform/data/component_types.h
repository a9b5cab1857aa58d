#pragma once
// The registry of component types that templates can name. Registration is explicit (each
// layer has a function that registers its types) because static registrars in static
// libraries are dropped by the linker when nothing else references their file.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "platform/data/field_reader.h"
#include "platform/data/field_writer.h"
#include "platform/scene/component.h"

namespace engine {

// Finds the operation of that name in a description and, unless only asked, calls it.
class OperationCaller {
 public:
  enum class Mode { Call, FindOnly };
  OperationCaller(Component& target, std::string_view name, Mode mode) : target_(target), name_(name), mode_(mode) {}

  template <class T>
  void Field(std::string_view, T&) {}
  template <class C>
  void Operation(std::string_view name, void (C::*method)()) {
    if (found_ || name != name_) return;
    found_ = true;
    if (mode_ == Mode::Call) (static_cast<C&>(target_).*method)();
  }
  bool Found() const { return found_; }

 private:
  Component& target_;
  std::string_view name_;
  Mode mode_;
  bool found_ = false;
};

class ComponentType {
 public:
  const std::string& Name() const { return name_; }
  int ExecutionOrder() const { return executionOrder_; }

  // Constructors of registered types must have no side effects: templates are checked at load
  // by building an unused copy.
  std::unique_ptr<Component> Create() const { return create_(); }
  void ReadFields(Component& component, FieldReader& reader) const { read_(component, reader); }
  nlohmann::ordered_json WriteFields(const Component& component) const;
  // False when the type has no operation of that name.
  bool CallOperation(Component& component, std::string_view operation) const {
    return call_(component, operation, OperationCaller::Mode::Call);
  }
  bool HasOperation(Component& component, std::string_view operation) const {
    return call_(component, operation, OperationCaller::Mode::FindOnly);
  }

 private:
  friend class ComponentTypes;
  std::string name_;
  int executionOrder_ = 0;
  std::function<std::unique_ptr<Component>()> create_;
  std::function<void(Component&, FieldReader&)> read_;
  std::function<void(Component&, FieldWriter&)> write_;
  std::function<bool(Component&, std::string_view, OperationCaller::Mode)> call_;
};

class ComponentTypes {
 public:
  template <class T>
  static void Register(std::string name) {
    ComponentType type;
    type.name_ = std::move(name);
    type.executionOrder_ = ExecutionOrderOf<T>();
    type.create_ = [] { return std::make_unique<T>(); };
    type.read_ = [](Component& component, FieldReader& reader) { static_cast<T&>(component).Describe(reader); };
    type.write_ = [](Component& component, FieldWriter& writer) { static_cast<T&>(component).Describe(writer); };
    type.call_ = [](Component& component, std::string_view operation, OperationCaller::Mode mode) {
      OperationCaller caller(component, operation, mode);
      static_cast<T&>(component).Describe(caller);
      return caller.Found();
    };
    Add(typeid(T), std::move(type));
  }

  static const ComponentType* Find(std::string_view name);
  // The registered type of a live component (by its dynamic type); null for unregistered ones.
  static const ComponentType* Of(const Component& component);

 private:
  static void Add(std::type_index id, ComponentType type);
};

// Adds a registered component type to an object, with the type's execution order.
Component& AddComponent(SceneObject& object, const ComponentType& type);
// Calls `operation` on every component of `object` that has it; false when none had it.
bool SendMessage(SceneObject& object, std::string_view operation);

}  // namespace engine
