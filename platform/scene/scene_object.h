#pragma once
// A scene object: a name, a tag, an own active flag, a placement, ordered children and ordered
// components. It is active in the hierarchy when it and all its ancestors are. The scene owns
// every object; hold others through Ref, never through raw pointers kept across frames.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/node.h"

namespace engine {

class Scene;

enum class Reparent { KeepWorldPlacement, KeepLocalPlacement };
enum class Search { ActiveOnly, IncludeInactive };

class SceneObject : public Tracked {
 public:
  ~SceneObject();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  // The render layer, 0 to kLayerCount - 1: a camera draws the layers in its culling mask.
  static constexpr int kLayerCount = 32;
  int Layer() const { return layer_; }
  void SetLayer(int layer);

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  // Activation runs Awake (first time) and OnEnable on the components that become active;
  // deactivation runs OnDisable and ends the routines they own.
  void SetActive(bool active);

  Node& Transform() { return node_; }
  const Node& Transform() const { return node_; }
  Scene& GetScene() const { return *scene_; }
  // Null for a root.
  SceneObject* Parent() const;
  void SetParent(SceneObject* parent, Reparent mode = Reparent::KeepWorldPlacement);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  SceneObject& Child(int index) const { return *children_[static_cast<size_t>(index)]; }
  // The first direct child with that name, or null. Objects waiting for the end of the frame
  // to be destroyed are skipped, so a scene just replaced is never found in place of the new.
  SceneObject* FindChild(std::string_view name) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsBeingDestroyed() const { return destroyRequested_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *component;
    Attach(std::move(component), ExecutionOrderOf<T>());
    return added;
  }
  // For factories that know the type only by name.
  Component& AddComponent(std::unique_ptr<Component> component, int executionOrder);

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  Component& ComponentAt(int index) const { return *components_[static_cast<size_t>(index)]; }

  template <class T>
  T* GetComponent() const {
    for (const auto& component : components_) {
      if (auto* match = dynamic_cast<T*>(component.get())) return match;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : components_) {
      if (auto* match = dynamic_cast<T*>(component.get())) found.push_back(match);
    }
    return found;
  }
  // This object first, then its descendants in hierarchy order.
  template <class T>
  T* GetComponentInChildren(Search search = Search::ActiveOnly) const {
    T* found = nullptr;
    Walk(search, [&](const SceneObject& object) {
      found = object.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(Search search = Search::ActiveOnly) const {
    std::vector<T*> found;
    // Straight into one list: the scene's per-kind lists are rebuilt through here, over
    // thousands of objects.
    Walk(search, [&](const SceneObject& object) {
      for (const auto& component : object.components_) {
        if (auto* match = dynamic_cast<T*>(component.get())) found.push_back(match);
      }
      return true;
    });
    return found;
  }
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* object = this; object; object = object->Parent()) {
      if (T* match = object->GetComponent<T>()) return match;
    }
    return nullptr;
  }

 private:
  friend class Scene;
  SceneObject(Scene& scene, std::string name);

  void Attach(std::unique_ptr<Component> component, int executionOrder);
  // Pre-order walk; `visit` returns false to stop. Inactive subtrees are skipped unless asked.
  template <class Visit>
  void Walk(Search search, Visit&& visit) const {
    if (search == Search::ActiveOnly && !ActiveInHierarchy()) return;
    WalkBelow(search, visit);
  }
  template <class Visit>
  bool WalkBelow(Search search, Visit&& visit) const {
    if (!visit(*this)) return false;
    for (const auto& child : children_) {
      if (search == Search::ActiveOnly && !child->activeSelf_) continue;
      if (!child->WalkBelow(search, visit)) return false;
    }
    return true;
  }

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyRequested_ = false;
  SceneObject* parent_ = nullptr;
  Node node_{*this};
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
