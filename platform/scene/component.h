#pragma once
// The base of every behaviour component. The scene calls the hooks below; each is empty by
// default. Within one batch (the creation steps of one instantiation, the pending first
// activations, a frame's updates) components run in ascending execution order, ties in
// hierarchy order. A class declares its order once:
//   static constexpr int kExecutionOrder = -2;

#include <cstdint>
#include <string>

#include "platform/scene/handle.h"

namespace engine {

class Collider;
struct Collision;
class Node;
class Scene;
class SceneObject;

// The per-frame hooks a component still gets. The base versions clear their own bit the first
// time they run, so a class that does not override a hook drops out of that batch after one
// empty call (overrides must not call the base hook).
enum HookBit : uint8_t { kHookUpdate = 1, kHookFixedUpdate = 2, kHookLateUpdate = 4 };

class Component : public Tracked {
 public:
  virtual ~Component() = default;

  SceneObject& Object() const { return *object_; }
  Node& Transform() const;
  Scene& GetScene() const;

  // A disabled component keeps its place but gets no per-frame hooks.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  int ExecutionOrder() const { return executionOrder_; }

  // Bumped whenever the object stops being active in the hierarchy (or is destroyed);
  // routines remember it at their start and end without resuming once it has moved on.
  uint64_t ActivationEpoch() const { return activationEpoch_; }
  bool IsBeingDestroyed() const { return destroyRequested_; }

 protected:
  Component() = default;

  // Once, when the object first becomes active in the hierarchy: before any Start of the same
  // new tree. Components of one instantiation see each other's fields already set.
  virtual void Awake() {}
  // After Awake, and on every later activation or re-enabling.
  virtual void OnEnable() {}
  // Once, at the first flush of pending starts after the component is active and enabled, and
  // before its first Update or FixedUpdate.
  virtual void Start() {}
  // Once per frame, after the physics steps.
  virtual void Update() { hookMask_ &= ~kHookUpdate; }
  // Once per fixed step (0.02 s of scaled time), before the physics step.
  virtual void FixedUpdate() { hookMask_ &= ~kHookFixedUpdate; }
  // Once per frame after every Update, routines, tweens and animators.
  virtual void LateUpdate() { hookMask_ &= ~kHookLateUpdate; }
  // When the component stops being active and enabled: deactivation, disabling, destruction.
  virtual void OnDisable() {}
  // At the end of the frame in which it (or its object) was destroyed, after OnDisable; only
  // for components that had their Awake. Scene::IsQuitting tells a quit from a teardown.
  virtual void OnDestroy() {}
  // On every awoken component when the application quits, before everything is destroyed.
  virtual void OnApplicationQuit() {}
  // When the application loses (true) or regains (false) the foreground.
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  // After the physics step in which a trigger involving this object's colliders began to touch.
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  // After the physics step in which a solid contact involving this object began.
  virtual void OnCollisionEnter(Collision& collision) { (void)collision; }

 private:
  friend class Scene;
  friend class SceneObject;
  friend struct ComponentHooks;

  SceneObject* object_ = nullptr;
  int executionOrder_ = 0;
  uint8_t hookMask_ = kHookUpdate | kHookFixedUpdate | kHookLateUpdate;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyRequested_ = false;
  uint64_t activationEpoch_ = 0;
  uint32_t batchSequence_ = 0;  // hierarchy place at the scene's last walk for its update lists
  // Which of the scene's per-kind lists this component's type has been checked against, and
  // which of those hold it; the type never changes, so each check is made once.
  mutable uint64_t kindsChecked_ = 0;
  mutable uint64_t kindsHeld_ = 0;
};

template <class T>
constexpr int ExecutionOrderOf() {
  if constexpr (requires { T::kExecutionOrder; }) {
    return T::kExecutionOrder;
  } else {
    return 0;
  }
}

// The hooks are protected so that game code cannot call them; the engine's own systems
// (physics contacts, the frame driver) reach them through here.
struct ComponentHooks {
  static void TriggerEnter(Component& component, Collider& other) { component.OnTriggerEnter(other); }
  static void CollisionEnter(Component& component, Collision& collision) {
    component.OnCollisionEnter(collision);
  }
};

}  // namespace engine
