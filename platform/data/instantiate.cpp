/*
 * Copies a template in two passes. Build first creates the objects and components, recording ids
 * in a CopyResolver and components in a list; InstantiateChecked then walks that list and reads
 * the fields. Because every id is registered before the first field is read, a reference may point
 * forward, backward or to its own object. Field errors do not stop the copy: they are collected,
 * and Instantiate logs them.
 */
#include "platform/data/instantiate.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/data/component_types.h"
#include "platform/scene/log.h"

namespace engine {
namespace {

// Holds one id table per scope, so the same id may appear in several scopes without clashing.
// Scopes index the vector directly: each scope plus its offset must be below the count given to
// the constructor.
class CopyResolver final : public RefResolver {
 public:
  explicit CopyResolver(int scopeCount) : scopes_(static_cast<size_t>(scopeCount)) {}

  void Add(const std::vector<TemplateId>& ids, int scopeOffset, RefTarget target) {
    for (const TemplateId& id : ids) scopes_[static_cast<size_t>(id.scope + scopeOffset)][id.id] = target;
  }
  const RefTarget* Find(int scope, std::string_view id) const override {
    const auto& ids = scopes_[static_cast<size_t>(scope)];
    const auto found = ids.find(std::string(id));
    // Points into the table, so the result must not be used after the resolver is gone.
    return found == ids.end() ? nullptr : &found->second;
  }

 private:
  std::vector<std::unordered_map<std::string, RefTarget>> scopes_;
};

// The resolver as seen from inside a shared child, whose scopes count from an offset.
class ShiftedResolver final : public RefResolver {
 public:
  // With offset 3, scope 1 inside the child is looked up as scope 4. The wrapped resolver is only
  // referenced and must outlive this one.
  ShiftedResolver(const RefResolver& resolver, int scopeOffset) : resolver_(resolver), scopeOffset_(scopeOffset) {}
  const RefTarget* Find(int scope, std::string_view id) const override {
    return resolver_.Find(scope + scopeOffset_, id);
  }

 private:
  const RefResolver& resolver_;
  int scopeOffset_;
};

// Pairs a new component with its template source and the offset its field scopes need, so the
// second pass need not walk the tree again.
struct MadeComponent {
  const TemplateComponent* source;
  Component* component;
  int scopeOffset;
};

// Works depth first: an object's own components enter `made` before those of its children. Offsets
// add up on the way down, so a child at offset 2 inside one at offset 3 is built with 5.
SceneObject& Build(Scene& scene, const TemplateObject& source, int scopeOffset, SceneObject* parent,
                   CopyResolver& resolver, std::vector<MadeComponent>& made) {
  SceneObject& object = scene.CreateObject(source.name, parent);
  object.SetTag(source.tag);
  object.SetLayer(source.layer);
  object.SetActive(source.active);
  Node& node = object.Transform();
  node.SetLocalPosition(source.position);
  node.SetLocalRotation(source.rotation);
  node.SetLocalScale(source.scale);
  // An object's id sets only the object half of the target and a component's id only the component
  // half; the Ref reader tells them apart by which one is null.
  resolver.Add(source.ids, scopeOffset, RefTarget{&object, nullptr});
  for (const TemplateComponent& componentSource : source.components) {
    Component& component = AddComponent(object, *componentSource.type);
    component.SetEnabled(componentSource.enabled);
    resolver.Add(componentSource.ids, scopeOffset, RefTarget{nullptr, &component});
    made.push_back({&componentSource, &component, scopeOffset});
  }
  for (const TemplateChild& child : source.children) {
    Build(scene, *child.object, scopeOffset + child.scopeOffset, &object, resolver, made);
  }
  return object;
}

}  // namespace

SceneObject& InstantiateChecked(Scene& scene, Resources& resources, const Template& source, SceneObject* parent,
                                const std::optional<Placement>& placement, LoadErrors& errors) {
  // Opened before the first object is created and held until return, so it spans both passes.
  Scene::ConstructionBatch batch(scene);
  CopyResolver resolver(source.ScopeCount());
  std::vector<MadeComponent> made;
  SceneObject& root = Build(scene, source.Root(), 0, parent, resolver, made);
  // Applied after Build, as it replaces the local position and rotation the root has just received
  // from the template.
  if (placement) root.Transform().SetPositionAndRotation(placement->position, placement->rotation);
  for (const MadeComponent& entry : made) {
    // Made for each component because offsets differ, and declared before the reader, which keeps
    // a reference to it.
    const ShiftedResolver shifted(resolver, entry.scopeOffset);
    FieldReader reader(entry.source->fields, shifted, resources, errors);
    entry.source->type->ReadFields(*entry.component, reader);
    // Has to follow ReadFields; before it, every field would still count as unknown.
    reader.Finish();
  }
  return root;
}

SceneObject& Instantiate(Scene& scene, const Template& source, SceneObject* parent,
                         const std::optional<Placement>& placement) {
  LoadErrors errors;
  SceneObject& root = InstantiateChecked(scene, ResourcesOf(scene), source, parent, placement, errors);
  // Templates are checked when they load, so this only happens for data changed since.
  for (const std::string& line : errors.Lines()) log::Error("template field not set: " + line);
  return root;
}

Resources& ResourcesOf(const Scene& scene) { return scene.Services().Get<Resources>(); }

}  // namespace engine
