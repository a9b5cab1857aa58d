/*
 * Keeps the object tree, in which a parent owns its children and components while they point back
 * with plain pointers. Changes to structure or activity are made in the tree first and then
 * reported to the scene, which runs the lifecycle hooks and marks its cached lists stale. Hooks
 * can therefore run inside these calls, and they see the tree already changed.
 */
#include "platform/scene/scene_object.h"

#include <algorithm>
#include <cassert>

#include "platform/scene/scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneObject* object = this; object; object = object->parent_) {
    if (!object->activeSelf_) return false;
  }
  return true;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Taken before the flag changes, as the scene acts only on a difference: under an inactive
  // parent both readings are false and no hook runs.
  const bool wasActive = ActiveInHierarchy();
  activeSelf_ = active;
  scene_->OnActivityChanged(*this, wasActive);
}

SceneObject* SceneObject::Parent() const {
  // The scene's hidden root has no parent of its own; its children are the roots.
  return parent_ && parent_->parent_ ? parent_ : nullptr;
}

void SceneObject::SetParent(SceneObject* parent, Reparent mode) {
  SceneObject* newParent = parent ? parent : scene_->root_.get();
  assert(newParent != this);
  if (newParent == parent_) return;
  const glm::vec3 position = node_.Position();
  const glm::quat rotation = node_.Rotation();
  const bool wasActive = ActiveInHierarchy();

  auto& siblings = parent_->children_;
  const auto it = std::find_if(siblings.begin(), siblings.end(),
                               [this](const auto& child) { return child.get() == this; });
  // Holds ownership while the object is in neither list; erasing the entry without this would
  // destroy the object.
  std::unique_ptr<SceneObject> self = std::move(*it);
  siblings.erase(it);
  newParent->children_.push_back(std::move(self));
  parent_ = newParent;
  node_.ParentChanged();

  if (mode == Reparent::KeepWorldPlacement) node_.SetPositionAndRotation(position, rotation);
  // Lists go stale before the activity report, whose hooks may read them.
  scene_->OnSubtreeChanged(*this, Scene::Change::Moved);
  scene_->OnActivityChanged(*this, wasActive);
}

void SceneObject::SetLayer(int layer) {
  // Data is checked when its template loads; a number outside the range here is a code fault.
  assert(layer >= 0 && layer < kLayerCount);
  layer_ = layer;
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
  for (const auto& child : children_) {
    // Skipping a child that awaits destruction lets a replacement of the same name be found in the
    // same frame.
    if (child->name_ == name && !child->destroyRequested_) return child.get();
  }
  return nullptr;
}

int SceneObject::SiblingIndex() const {
  const auto& siblings = parent_->children_;
  for (size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

void SceneObject::SetSiblingIndex(int index) {
  auto& siblings = parent_->children_;
  const int last = static_cast<int>(siblings.size()) - 1;
  const int from = SiblingIndex();
  const int to = std::clamp(index, 0, last);
  if (from == to) return;
  auto self = std::move(siblings[static_cast<size_t>(from)]);
  siblings.erase(siblings.begin() + from);
  // The index counts places after the removal: moving A to 2 in A B C D gives B C A D.
  siblings.insert(siblings.begin() + to, std::move(self));
  scene_->OnSubtreeChanged(*this, Scene::Change::Moved);
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component, int executionOrder) {
  Component& added = *component;
  Attach(std::move(component), executionOrder);
  return added;
}

void SceneObject::Attach(std::unique_ptr<Component> component, int executionOrder) {
  // Owner and order are set before the scene is told, since Awake and OnEnable may run before
  // Attach returns.
  component->object_ = this;
  component->executionOrder_ = executionOrder;
  Component& added = *component;
  components_.push_back(std::move(component));
  scene_->OnComponentAttached(added);
}

}  // namespace engine
