#include "platform/scene/scene.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>

#include "platform/scene/log.h"

namespace engine {
namespace {

// Rounds of one start flush: starts that create objects get theirs in the same frame.
constexpr int kStartRounds = 16;

void SortByExecutionOrder(std::vector<Component*>& components) {
  // Stable, so that ties keep the hierarchy order the lists were collected in.
  std::stable_sort(components.begin(), components.end(), [](const Component* a, const Component* b) {
    return a->ExecutionOrder() < b->ExecutionOrder();
  });
}

// Every component of the active part of `object`'s subtree, in hierarchy order.
std::vector<Component*> ActiveComponentsBelow(const SceneObject& object) {
  std::vector<Component*> found;
  object.GetComponentsInChildren<Component>(Search::ActiveOnly).swap(found);
  return found;
}

}  // namespace

Scene::Scene() : root_(new SceneObject(*this, "<scene>")) {}

Scene::~Scene() {
  quitting_ = true;
  DestroyEverything();
}

void Scene::DestroyEverything() {
  for (int i = 0; i < root_->ChildCount(); ++i) Destroy(root_->Child(i));
  DestroyPending();
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
  SceneObject* owner = parent ? parent : root_.get();
  owner->children_.push_back(std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name))));
  SceneObject& created = *owner->children_.back();
  created.parent_ = owner;
  OnObjectCreated(created);
  return created;
}

void Scene::Destroy(SceneObject& object) {
  if (object.destroyRequested_) return;
  object.WalkBelow(Search::IncludeInactive, [](const SceneObject& below) {
    auto& mutableBelow = const_cast<SceneObject&>(below);
    mutableBelow.destroyRequested_ = true;
    for (auto& component : mutableBelow.components_) component->destroyRequested_ = true;
    return true;
  });
  destroyQueue_.emplace_back(object);
}

void Scene::Destroy(Component& component) {
  if (component.destroyRequested_) return;
  component.destroyRequested_ = true;
  componentDestroyQueue_.emplace_back(component);
}

SceneObject* Scene::FindObject(std::string_view path) const {
  const SceneObject* current = root_.get();
  while (!path.empty() && current) {
    const size_t slash = path.find('/');
    current = current->FindChild(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return current == root_.get() ? nullptr : const_cast<SceneObject*>(current);
}

void Scene::KeepAcrossScenes(SceneObject& root) {
  if (!IsKeptAcrossScenes(root)) kept_.push_back(root.GetHandle());
}

bool Scene::IsKeptAcrossScenes(const SceneObject& root) const {
  return std::find(kept_.begin(), kept_.end(), root.GetHandle()) != kept_.end();
}

void Scene::UnloadScene() {
  for (int i = 0; i < root_->ChildCount(); ++i) {
    SceneObject& root = root_->Child(i);
    if (!IsKeptAcrossScenes(root)) Destroy(root);
  }
}

Scene::ConstructionBatch::ConstructionBatch(Scene& scene) : scene_(scene) { ++scene_.batchDepth_; }

Scene::ConstructionBatch::~ConstructionBatch() {
  if (--scene_.batchDepth_ == 0) scene_.CloseBatch();
}

void Scene::CloseBatch() {
  batchObjectSet_.clear();
  std::vector<Component*> waking;
  std::unordered_set<const Component*> seen;
  auto add = [&](Component* component) {
    if (seen.insert(component).second && !(component->awoken_ && component->enabledCalled_)) {
      waking.push_back(component);
    }
  };
  // Objects were recorded parents first, so the first walk of a copy lists it in hierarchy order.
  for (const Ref<SceneObject>& object : std::exchange(batchObjects_, {})) {
    if (!object) continue;
    for (Component* component : ActiveComponentsBelow(*object)) add(component);
  }
  for (const Ref<Component>& component : std::exchange(batchComponents_, {})) {
    if (component && component->Object().ActiveInHierarchy()) add(component.Get());
  }
  Activate(std::move(waking));
}

void Scene::OnObjectCreated(SceneObject& object) {
  if (batchDepth_ > 0) {
    batchObjects_.emplace_back(object);
    batchObjectSet_.insert(&object);
  }
}

void Scene::OnComponentAttached(Component& component) {
  OnComponentChanged(component, Change::Added);
  if (batchDepth_ > 0) {
    // Components of objects made in this batch are found through those objects.
    if (!batchObjectSet_.count(&component.Object())) batchComponents_.emplace_back(component);
    return;
  }
  if (component.Object().ActiveInHierarchy()) Activate({&component});
}

void Scene::OnActivityChanged(SceneObject& object, bool wasActive) {
  const bool isActive = object.ActiveInHierarchy();
  if (isActive == wasActive) return;
  if (!isActive) {
    Deactivate(object);
    return;
  }
  if (batchDepth_ > 0) {
    batchObjects_.emplace_back(object);
    return;
  }
  Activate(ActiveComponentsBelow(object));
}

void Scene::OnEnabledChanged(Component& component) {
  if (!component.awoken_ || !component.Object().ActiveInHierarchy()) return;
  if (component.enabled_) {
    if (!component.enabledCalled_) {
      component.enabledCalled_ = true;
      component.OnEnable();
    }
    QueueStart(component);
  } else if (component.enabledCalled_) {
    component.enabledCalled_ = false;
    component.OnDisable();
  }
}

void Scene::Activate(std::vector<Component*> components) {
  SortByExecutionOrder(components);
  for (Component* component : components) {
    // Hooks that ran earlier in this loop may have switched things off again.
    if (component->destroyRequested_ || !component->Object().ActiveInHierarchy()) continue;
    if (!component->awoken_) {
      component->awoken_ = true;
      component->Awake();
    }
    if (component->enabled_ && !component->enabledCalled_ && component->Object().ActiveInHierarchy()) {
      component->enabledCalled_ = true;
      component->OnEnable();
    }
    if (component->enabled_) QueueStart(*component);
  }
}

void Scene::QueueStart(Component& component) {
  if (component.started_ || component.startQueued_) return;
  component.startQueued_ = true;
  startQueue_.emplace_back(component);
}

void Scene::Deactivate(SceneObject& object) {
  // Collected before any hook runs: an OnDisable that creates or destroys a sibling would
  // otherwise change the child lists under the walk.
  std::vector<Ref<Component>> disabling;
  object.WalkBelow(Search::IncludeInactive, [&](const SceneObject& below) {
    for (const auto& component : below.components_) {
      ++component->activationEpoch_;
      if (component->enabledCalled_) disabling.emplace_back(*component);
    }
    return true;
  });
  for (const Ref<Component>& ref : disabling) {
    Component* component = ref.Get();
    if (!component || !component->enabledCalled_) continue;
    component->enabledCalled_ = false;
    component->OnDisable();
  }
}

void Scene::FlushPendingStarts() {
  // Starts may create objects whose own Starts must also run before the first update.
  for (int round = 0; round < kStartRounds && !startQueue_.empty(); ++round) {
    std::vector<Component*> starting;
    for (const Ref<Component>& queued : std::exchange(startQueue_, {})) {
      if (queued) starting.push_back(queued.Get());
    }
    // Hierarchy order comes from one walk of the tree; queue order can differ from it.
    std::vector<Component*> ordered;
    root_->WalkBelow(Search::ActiveOnly, [&](const SceneObject& object) {
      for (const auto& component : object.components_) {
        if (component->startQueued_) ordered.push_back(component.get());
      }
      return true;
    });
    for (Component* component : starting) {
      if (!component->IsActiveAndEnabled()) component->startQueued_ = false;
    }
    SortByExecutionOrder(ordered);
    for (Component* component : ordered) {
      if (!component->startQueued_) continue;
      component->startQueued_ = false;
      if (component->destroyRequested_ || !component->IsActiveAndEnabled() || component->started_) continue;
      component->started_ = true;
      JoinBatches(*component);
      component->Start();
    }
  }
  // Starts that keep making objects with Starts of their own would otherwise stall the frame;
  // the rest run at the next flush, and a line says which chain did not settle.
  if (!startQueue_.empty()) {
    const Component* waiting = startQueue_.front().Get();
    log::Warning("starts still pending after " + std::to_string(kStartRounds) +
                     " rounds in one frame; the rest start next frame",
                 waiting ? waiting->Object().Name() : std::string{});
  }
}

void Scene::RebuildBatches() {
  if (!batchesStale_) return;
  batchesStale_ = false;
  updates_.clear();
  fixedUpdates_.clear();
  lateUpdates_.clear();
  // Components that have not started cannot get a per-frame hook yet; most of them sit on hidden
  // screens that may never show. They are numbered with the rest and join at their Start.
  uint32_t sequence = 0;
  root_->WalkBelow(Search::IncludeInactive, [&](const SceneObject& object) {
    for (const auto& component : object.components_) {
      component->batchSequence_ = sequence++;
      if (!component->started_ || component->destroyRequested_) continue;
      if (component->hookMask_ & kHookUpdate) updates_.push_back(component.get());
      if (component->hookMask_ & kHookFixedUpdate) fixedUpdates_.push_back(component.get());
      if (component->hookMask_ & kHookLateUpdate) lateUpdates_.push_back(component.get());
    }
    return true;
  });
  SortByExecutionOrder(updates_);
  SortByExecutionOrder(fixedUpdates_);
  SortByExecutionOrder(lateUpdates_);
}

void Scene::JoinBatches(Component& component) {
  // Stale lists are rebuilt whole, with this component in them, before the next batch.
  if (batchesStale_) return;
  // Nothing moved since the lists were built, so the component's number from that walk is still
  // its hierarchy place: it goes where a rebuild would have put it, after its equals in order.
  const auto before = [](const Component* a, const Component* b) {
    if (a->ExecutionOrder() != b->ExecutionOrder()) return a->ExecutionOrder() < b->ExecutionOrder();
    return a->batchSequence_ < b->batchSequence_;
  };
  const auto join = [&](std::vector<Component*>& list, HookBit bit) {
    if (component.hookMask_ & bit) list.insert(std::upper_bound(list.begin(), list.end(), &component, before), &component);
  };
  join(updates_, kHookUpdate);
  join(fixedUpdates_, kHookFixedUpdate);
  join(lateUpdates_, kHookLateUpdate);
}

void Scene::RunBatch(std::vector<Component*>& list, HookBit bit, void (Component::*hook)()) {
  RebuildBatches();
  // The list is not rebuilt while it is walked: structure changes wait for the next batch. The
  // copy reuses one buffer, as three batches a frame each allocated one; a batch run from
  // inside another finds the buffer taken and makes its own.
  std::vector<Component*> batch = std::exchange(batchCopy_, {});
  batch.assign(list.begin(), list.end());
  for (Component* component : batch) {
    if (!(component->hookMask_ & bit) || !component->started_ || component->destroyRequested_ ||
        !component->IsActiveAndEnabled()) {
      continue;
    }
    (component->*hook)();
  }
  batchCopy_ = std::move(batch);
}

void Scene::RunFixedUpdates() { RunBatch(fixedUpdates_, kHookFixedUpdate, &Component::FixedUpdate); }
void Scene::RunUpdates() { RunBatch(updates_, kHookUpdate, &Component::Update); }
void Scene::RunLateUpdates() { RunBatch(lateUpdates_, kHookLateUpdate, &Component::LateUpdate); }

void Scene::DestroyPending() {
  // OnDestroy may destroy more; keep going until nothing is left.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    for (const Ref<Component>& component : std::exchange(componentDestroyQueue_, {})) {
      if (component) DestroyNow(*component);
    }
    for (const Ref<SceneObject>& object : std::exchange(destroyQueue_, {})) {
      if (object) DestroyNow(*object);
    }
  }
}

void Scene::DestroyNow(Component& component) {
  ++component.activationEpoch_;
  if (component.enabledCalled_) {
    component.enabledCalled_ = false;
    component.OnDisable();
  }
  if (component.awoken_) component.OnDestroy();
  auto& components = component.object_->components_;
  OnComponentChanged(component, Change::Removed);
  std::erase_if(components, [&](const auto& owned) { return owned.get() == &component; });
}

void Scene::DestroyNow(SceneObject& object) {
  object.destroyRequested_ = true;
  std::vector<Component*> components;
  object.WalkBelow(Search::IncludeInactive, [&](const SceneObject& below) {
    const_cast<SceneObject&>(below).destroyRequested_ = true;
    for (const auto& component : below.components_) components.push_back(component.get());
    return true;
  });
  for (Component* component : components) {
    component->destroyRequested_ = true;
    ++component->activationEpoch_;
    if (component->enabledCalled_) {
      component->enabledCalled_ = false;
      component->OnDisable();
    }
  }
  for (Component* component : components) {
    if (component->awoken_) component->OnDestroy();
  }
  std::erase(kept_, object.GetHandle());
  // Components that OnDestroy attached below are gone too, hence a walk rather than the list.
  OnSubtreeChanged(object, Change::Removed);
  auto& siblings = object.parent_->children_;
  std::erase_if(siblings, [&](const auto& child) { return child.get() == &object; });
}

void Scene::OnComponentChanged(const Component& component, Change change) {
  // The update lists keep hierarchy order without the one that goes, so it only leaves them; one
  // that comes or moves needs the tree walked again for its place.
  if (change != Change::Removed) {
    batchesStale_ = true;
  } else if (!batchesStale_ && component.started_) {
    for (std::vector<Component*>* list : {&updates_, &fixedUpdates_, &lateUpdates_}) std::erase(*list, &component);
  }
  for (auto& [type, list] : typeLists_) {
    if (!list.stale && Holds(list, component)) list.stale = true;
  }
}

bool Scene::Holds(const TypeList& list, const Component& component) {
  if (list.kind == 0) return list.holds(component);
  if (!(component.kindsChecked_ & list.kind)) {
    component.kindsChecked_ |= list.kind;
    if (list.holds(component)) component.kindsHeld_ |= list.kind;
  }
  return (component.kindsHeld_ & list.kind) != 0;
}

void Scene::OnSubtreeChanged(const SceneObject& object, Change change) {
  object.WalkBelow(Search::IncludeInactive, [&](const SceneObject& below) {
    for (const auto& component : below.components_) OnComponentChanged(*component, change);
    return true;
  });
}

void Scene::SendApplicationPause(bool paused) {
  for (Component* component : ActiveComponentsBelow(*root_)) {
    if (component->awoken_ && !component->destroyRequested_) component->OnApplicationPause(paused);
  }
}

void Scene::Quit() {
  if (quitting_) return;
  quitting_ = true;
  std::vector<Component*> components = root_->GetComponentsInChildren<Component>(Search::IncludeInactive);
  for (Component* component : components) {
    if (component->awoken_) component->OnApplicationQuit();
  }
  DestroyEverything();
}

}  // namespace engine
