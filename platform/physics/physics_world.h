#pragma once
// The physics world of one scene. The host makes one, provides it to the scene's services and
// calls Step once per fixed step, after the FixedUpdates. Bodies and colliders register
// themselves with it while they are active and enabled.
//
// One Step:
//   1. follows the scene: colliders whose node (or an ancestor), shape or trigger flag changed
//      are updated; bodies moved by game code are put where their node now is; pending moves,
//      velocities and impulses are applied;
//   2. advances the simulation by Clock::kFixedStep;
//   3. writes the moved bodies' placement back to their nodes;
//   4. delivers the enter events of the pairs that began to touch in this step: OnTriggerEnter
//      when either collider is a trigger, OnCollisionEnter otherwise, to the components of both
//      colliders' objects and of the objects holding their bodies, each component once.
// Events are collected first and delivered after the step, so handlers may change the scene
// freely. Static colliders never touch each other, nor debris bodies (RigidBody::IsDebris) the
// debris of another broken thing; every other pairing does.

#include <memory>

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class Component;
class RigidBody;
class Scene;

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void Step();

  // Metres per second squared; (0, -9.81, 0) by default.
  glm::vec3 Gravity() const;
  void SetGravity(const glm::vec3& gravity);

 private:
  friend class Collider;
  friend class RigidBody;

  // The world of the component's scene, or null (said once in the log) when there is none.
  static PhysicsWorld* Join(const Component& component);
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Add(RigidBody& body);
  void Remove(RigidBody& body);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The physics world the host provided to `scene`; null when it runs without physics.
PhysicsWorld* PhysicsOf(const Scene& scene);

}  // namespace engine
