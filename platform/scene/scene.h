#pragma once
// The scene: the tree of objects and the lifecycle that walks it. The frame driver calls the
// batch operations below in the order of one frame; everything else is for game code.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/service_registry.h"

namespace engine {

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // A new, active object. Outside a construction batch its components wake as they are added.
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  // Deferred to the end of the frame; until then the object still exists but gets no hooks.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);

  int RootCount() const { return root_->ChildCount(); }
  SceneObject& Root(int index) const { return root_->Child(index); }
  // An object by slash-separated names from a root ("Canvas/Home/Play"); for tests and tools.
  SceneObject* FindObject(std::string_view path) const;

  // Roots marked here survive UnloadScene.
  void KeepAcrossScenes(SceneObject& root);
  bool IsKeptAcrossScenes(const SceneObject& root) const;
  // Destroys every root not kept across scenes (at the end of the frame, as any Destroy).
  void UnloadScene();

  // While a batch is open, objects and components made do not wake; when the outermost batch
  // closes, every new component of an active object gets Awake and OnEnable in execution
  // order, so that a whole template copy is wired before any of it runs.
  class ConstructionBatch {
   public:
    explicit ConstructionBatch(Scene& scene);
    ~ConstructionBatch();
    ConstructionBatch(const ConstructionBatch&) = delete;
    ConstructionBatch& operator=(const ConstructionBatch&) = delete;

   private:
    Scene& scene_;
  };

  // The frame driver's operations, in the order a frame calls them.
  void FlushPendingStarts();
  void RunFixedUpdates();
  void RunUpdates();
  void RunLateUpdates();
  void DestroyPending();
  void SendApplicationPause(bool paused);
  // OnApplicationQuit on every awoken component, then everything is destroyed at once.
  void Quit();
  // True during quitting and the final teardown, so OnDestroy can tell them from play.
  bool IsQuitting() const { return quitting_; }

  ServiceRegistry& Services() { return services_; }
  const ServiceRegistry& Services() const { return services_; }

  // Every T in the scene, active or not, in hierarchy order: what the per-frame systems walk.
  // The list is rebuilt only after a T was added, removed or moved, so a frame pays for the
  // walk only when its own kind of component changed, not for every shard or label that came
  // and went. Callers test IsActiveAndEnabled themselves, and copy the list before running
  // anything that may change the scene.
  template <class T>
  const std::vector<T*>& AllComponents() const;
  // What object.GetComponentsInChildren<T>(search) finds, in the same order, with each
  // component's type checked once in its life rather than on every search: for searches that
  // are repeated over large subtrees.
  template <class T>
  std::vector<T*> ComponentsBelow(const SceneObject& object, Search search = Search::ActiveOnly) const;

 private:
  friend class SceneObject;
  friend class Component;

  void OnComponentAttached(Component& component);
  void OnObjectCreated(SceneObject& object);
  // Called after anything that may have changed whether `object` is active in the hierarchy.
  void OnActivityChanged(SceneObject& object, bool wasActive);
  void OnEnabledChanged(Component& component);
  enum class Change { Added, Moved, Removed };
  // A component came, went or moved in the hierarchy: the lists that hold its kind go stale.
  void OnComponentChanged(const Component& component, Change change);
  // The same for every component at and below `object`, which changed as a whole.
  void OnSubtreeChanged(const SceneObject& object, Change change);

  void Activate(std::vector<Component*> components);
  void QueueStart(Component& component);
  void Deactivate(SceneObject& object);
  void CloseBatch();
  void RunBatch(std::vector<Component*>& list, HookBit bit, void (Component::*hook)());
  void RebuildBatches();
  // A component that has just started takes its place in the per-frame lists.
  void JoinBatches(Component& component);
  void DestroyNow(SceneObject& object);
  void DestroyEverything();
  void DestroyNow(Component& component);

  std::unique_ptr<SceneObject> root_;  // hidden; its children are the scene's roots
  ServiceRegistry services_;
  std::vector<Handle> kept_;
  std::vector<Ref<SceneObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::vector<Ref<Component>> startQueue_;
  int batchDepth_ = 0;
  std::vector<Ref<SceneObject>> batchObjects_;
  std::unordered_set<const SceneObject*> batchObjectSet_;  // the same objects, for lookups
  std::vector<Ref<Component>> batchComponents_;
  bool batchesStale_ = true;
  struct TypeList {
    bool stale = true;
    bool (*holds)(const Component&) = nullptr;  // whether a component is a T of the list
    // The list's bit in each component's record of kinds, so that a rebuild's walk over every
    // component asks each one's type only once in its life; 0 past the record's width.
    uint64_t kind = 0;
    std::shared_ptr<void> components;  // a std::vector<T*> for the list's type
  };
  static bool Holds(const TypeList& list, const Component& component);
  template <class T>
  TypeList& KindOf() const;
  template <class T>
  void CollectBelow(const SceneObject& object, Search search, std::vector<T*>& found) const;
  mutable std::unordered_map<std::type_index, TypeList> typeLists_;  // a cache, so const readers share it
  mutable int kindsGiven_ = 0;
  std::vector<Component*> updates_;
  std::vector<Component*> fixedUpdates_;
  std::vector<Component*> lateUpdates_;
  std::vector<Component*> batchCopy_;
  bool quitting_ = false;
};

template <class T>
Scene::TypeList& Scene::KindOf() const {
  TypeList& list = typeLists_[std::type_index(typeid(T))];
  if (!list.components) {
    list.components = std::make_shared<std::vector<T*>>();
    list.kind = kindsGiven_ < 64 ? uint64_t{1} << kindsGiven_++ : 0;
    list.holds = [](const Component& component) {
      if constexpr (std::is_base_of_v<T, Component>) {
        return true;
      } else {
        return dynamic_cast<const T*>(&component) != nullptr;
      }
    };
  }
  return list;
}

template <class T>
void Scene::CollectBelow(const SceneObject& object, Search search, std::vector<T*>& found) const {
  const TypeList& list = KindOf<T>();
  object.Walk(search, [&](const SceneObject& below) {
    for (const auto& component : below.components_) {
      if (!Holds(list, *component)) continue;
      if constexpr (std::is_base_of_v<Component, T>) {
        found.push_back(static_cast<T*>(component.get()));
      } else {
        found.push_back(dynamic_cast<T*>(component.get()));
      }
    }
    return true;
  });
}

template <class T>
const std::vector<T*>& Scene::AllComponents() const {
  TypeList& list = KindOf<T>();
  auto& components = *static_cast<std::vector<T*>*>(list.components.get());
  if (list.stale) {
    list.stale = false;
    components.clear();
    CollectBelow(*root_, Search::IncludeInactive, components);
  }
  return components;
}

template <class T>
std::vector<T*> Scene::ComponentsBelow(const SceneObject& object, Search search) const {
  std::vector<T*> found;
  CollectBelow(object, search, found);
  return found;
}

}  // namespace engine
