#pragma once
// A test world with a physics world stepped by the frame driver, and components that record
// every contact hook call as "<receiver> trigger|collision <other's tag>".

#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "platform/time/clock.h"
#include "tests/support/test_world.h"

namespace engine::testing {

class ContactLog : public Component {
 public:
  explicit ContactLog(std::vector<std::string>& journal) : journal_(journal) {}

 protected:
  void OnTriggerEnter(Collider& other) override { journal_.push_back(Object().Name() + " trigger " + other.Tag()); }
  void OnCollisionEnter(Collision& collision) override {
    journal_.push_back(Object().Name() + " collision " + collision.object.Tag() +
                       (collision.rigidBody ? " (body)" : " (static)"));
    EXPECT_EQ(&collision.collider.Object(), &collision.object);
  }

 private:
  std::vector<std::string>& journal_;
};

// Moves its object's body by MovePosition on every fixed step, as a character controller does.
class Mover : public Component {
 public:
  glm::vec3 velocity{0.0f};

 protected:
  void FixedUpdate() override {
    RigidBody* body = Object().GetComponent<RigidBody>();
    if (body) body->MovePosition(body->Position() + velocity * Clock::kFixedStep);
  }
};

class PhysicsTest : public ::testing::Test {
 public:
  PhysicsTest() {
    RegisterPhysicsComponents();
    world.GetScene().Services().Provide(physics);
    world.GetEngine().Driver().Stages().physicsStep = [this] { physics.Step(); };
  }
  ~PhysicsTest() override { world.GetScene().Services().Withdraw<PhysicsWorld>(); }

  Scene& GetScene() { return world.GetScene(); }

  // An object named and tagged `name` that records its contacts.
  SceneObject& Make(const std::string& name, const glm::vec3& position, SceneObject* parent = nullptr) {
    SceneObject& object = GetScene().CreateObject(name, parent);
    object.SetTag(name);
    object.Transform().SetLocalPosition(position);
    object.AddComponent<ContactLog>(journal);
    return object;
  }
  static RigidBody& AddKinematic(SceneObject& object) {
    RigidBody& body = object.AddComponent<RigidBody>();
    body.SetKinematic(true);
    return body;
  }
  template <class T>
  static T& AddCollider(SceneObject& object, bool trigger = false) {
    T& collider = object.AddComponent<T>();
    collider.SetTrigger(trigger);
    return collider;
  }

  TestWorld world;
  PhysicsWorld physics;
  std::vector<std::string> journal;
};

}  // namespace engine::testing
