/*
 * Holds the process-wide table of component types, filled through ComponentTypes::Add and searched
 * by template name or by a live component's class. AddComponent and SendMessage use its entries to
 * create components and call their operations by name.
 */
#include "platform/data/component_types.h"

#include <map>
#include <unordered_map>

#include "platform/scene/log.h"

namespace engine {
namespace {

// byName owns the types and byTypeId points into it, which works because map entries stay where
// they are as others are added.
struct Registry {
  std::map<std::string, ComponentType, std::less<>> byName;
  std::unordered_map<std::type_index, const ComponentType*> byTypeId;
};

Registry& TheRegistry() {
  // Built on first use, so registration does not depend on the order in which globals are
  // initialised.
  static Registry registry;
  return registry;
}

}  // namespace

nlohmann::ordered_json ComponentType::WriteFields(const Component& component) const {
  nlohmann::ordered_json fields = nlohmann::ordered_json::object();
  FieldWriter writer(fields);
  // Descriptions are written once for reading and writing, hence not const.
  write_(const_cast<Component&>(component), writer);
  return fields;
}

void ComponentTypes::Add(std::type_index id, ComponentType type) {
  Registry& registry = TheRegistry();
  // Copied because type is moved from below, while the name is still needed.
  const std::string name = type.name_;
  // Registering again (a second engine in the same process) replaces the entry in place, so
  // pointers handed out earlier stay valid.
  auto [entry, inserted] = registry.byName.try_emplace(name);
  // A taken name is refused when this class is not yet registered; the first owner keeps it.
  if (!inserted && registry.byTypeId.count(id) == 0) {
    log::Error("component type name \"" + name + "\" registered twice for different classes");
    return;
  }
  entry->second = std::move(type);
  registry.byTypeId[id] = &entry->second;
}

const ComponentType* ComponentTypes::Find(std::string_view name) {
  const Registry& registry = TheRegistry();
  const auto found = registry.byName.find(name);
  return found == registry.byName.end() ? nullptr : &found->second;
}

const ComponentType* ComponentTypes::Of(const Component& component) {
  const Registry& registry = TheRegistry();
  // typeid gives the most derived class, so an unregistered subclass is not found through its
  // registered base.
  const auto found = registry.byTypeId.find(typeid(component));
  return found == registry.byTypeId.end() ? nullptr : found->second;
}

Component& AddComponent(SceneObject& object, const ComponentType& type) {
  return object.AddComponent(type.Create(), type.ExecutionOrder());
}

bool SendMessage(SceneObject& object, std::string_view operation) {
  bool handled = false;
  // The count is read each round, so the index stays in range if an operation changes the list.
  for (int i = 0; i < object.ComponentCount(); ++i) {
    Component& component = object.ComponentAt(i);
    const ComponentType* type = ComponentTypes::Of(component);
    if (type && type->CallOperation(component, operation)) handled = true;
  }
  return handled;
}

}  // namespace engine
