/*
 * Writes an object and everything below it as JSON by calling itself for each child. The ordered
 * JSON type keeps keys in the order they are set here, so dumps of equal trees can be compared as
 * text. Layer 0, an enabled component and empty lists are left out to keep the output short.
 */
#include "platform/data/scene_dump.h"

#include "platform/data/component_types.h"

namespace engine {
namespace {

nlohmann::ordered_json Vector(const glm::vec3& v) { return {v.x, v.y, v.z}; }

}  // namespace

nlohmann::ordered_json DumpTree(const SceneObject& root) {
  nlohmann::ordered_json out;
  out["name"] = root.Name();
  out["tag"] = root.Tag();
  if (root.Layer() != 0) out["layer"] = root.Layer();
  out["active"] = root.ActiveSelf();
  const Node& node = root.Transform();
  out["position"] = Vector(node.LocalPosition());
  out["rotation"] = Vector(node.LocalEulerAngles());
  out["scale"] = Vector(node.LocalScale());
  nlohmann::ordered_json components = nlohmann::ordered_json::array();
  for (int i = 0; i < root.ComponentCount(); ++i) {
    const Component& component = root.ComponentAt(i);
    // Null for an unregistered component, which still gets an entry but without fields.
    const ComponentType* type = ComponentTypes::Of(component);
    nlohmann::ordered_json entry;
    entry["type"] = type ? type->Name() : "<unregistered>";
    if (!component.Enabled()) entry["enabled"] = false;
    // Merged into the same level as "type", so a field written under that key would replace it.
    if (type) entry.update(type->WriteFields(component));
    components.push_back(std::move(entry));
  }
  if (!components.empty()) out["components"] = std::move(components);
  nlohmann::ordered_json children = nlohmann::ordered_json::array();
  for (int i = 0; i < root.ChildCount(); ++i) children.push_back(DumpTree(root.Child(i)));
  if (!children.empty()) out["children"] = std::move(children);
  return out;
}

}  // namespace engine
