#pragma once
// Colliders: the shapes that touch. A collider belongs to the nearest enabled RigidBody on its
// object or an ancestor; with none it is static (it never moves by itself, but follows its node
// when game code moves it). A trigger never pushes: its contacts raise OnTriggerEnter on both
// sides; solid contacts raise OnCollisionEnter. A disabled collider (component disabled or object
// inactive) takes no part in the world at all.
//
// Units: metres, in the collider node's local space; the node's scale applies.

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "platform/scene/component.h"

namespace engine {

class PhysicsWorld;
class RigidBody;
class SceneObject;

enum class ShapeKind { Box, Capsule, Sphere };

// A collider's shape in its node's unscaled local space; the world applies the node's scale.
struct ColliderShape {
  ShapeKind kind = ShapeKind::Box;
  glm::vec3 size{1.0f};  // box: edge lengths
  float radius = 0.5f;   // capsule, sphere
  float height = 2.0f;   // capsule: total height along local Y, caps included
};

class Collider : public Component {
 public:
  bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  // The shape's centre relative to the node.
  const glm::vec3& Center() const { return center_; }
  void SetCenter(const glm::vec3& center);

  // The tag of the collider's object: what contact handlers test.
  const std::string& Tag() const;
  // The nearest active and enabled body on this object or an ancestor; null for a static collider.
  RigidBody* AttachedRigidbody() const;
  virtual ColliderShape Shape() const = 0;

 protected:
  template <class Fields>
  void DescribeCommon(Fields& fields) {
    fields.Field("isTrigger", isTrigger_);
    fields.Field("center", center_);
  }
  // Setters call it so that the world rebuilds the shape at the next step.
  void MarkChanged() { ++revision_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;

  bool isTrigger_ = false;
  glm::vec3 center_{0.0f};
  uint32_t revision_ = 0;
  PhysicsWorld* world_ = nullptr;  // the world this collider is registered with, while enabled
};

class BoxCollider final : public Collider {
 public:
  const glm::vec3& Size() const { return size_; }
  void SetSize(const glm::vec3& size);

  void Describe(auto& fields) {
    DescribeCommon(fields);
    fields.Field("size", size_);
  }
  ColliderShape Shape() const override;

 private:
  glm::vec3 size_{1.0f};
};

// Upright: the axis is the node's local Y. The height is the whole length, caps included, so a
// height under twice the radius makes a sphere.
class CapsuleCollider final : public Collider {
 public:
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  float Height() const { return height_; }
  void SetHeight(float height);

  void Describe(auto& fields) {
    DescribeCommon(fields);
    fields.Field("radius", radius_);
    fields.Field("height", height_);
  }
  ColliderShape Shape() const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
};

class SphereCollider final : public Collider {
 public:
  float Radius() const { return radius_; }
  void SetRadius(float radius);

  void Describe(auto& fields) {
    DescribeCommon(fields);
    fields.Field("radius", radius_);
  }
  ColliderShape Shape() const override;

 private:
  float radius_ = 0.5f;
};

// What OnCollisionEnter receives: the other side of a solid contact.
struct Collision {
  Collider& collider;
  SceneObject& object;   // the other collider's object
  RigidBody* rigidBody;  // the body holding the other collider; null when it is static
};

}  // namespace engine
