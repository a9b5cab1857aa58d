/*
 * Holds a collider's settings and registers it with the physics world while enabled. Setters store
 * the value and raise a revision, nothing more; the world compares that with its own copy at its
 * next sync. On a difference it calls Shape() again.
 */
#include "platform/physics/collider.h"

#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/scene_object.h"

namespace engine {

void Collider::SetTrigger(bool trigger) {
  // Raising the revision for an equal value would cost a needless rebuild.
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  MarkChanged();
}

void Collider::SetCenter(const glm::vec3& center) {
  if (center_ == center) return;
  center_ = center;
  MarkChanged();
}

const std::string& Collider::Tag() const { return Object().Tag(); }

RigidBody* Collider::AttachedRigidbody() const {
  for (const SceneObject* object = &Object(); object; object = object->Parent()) {
    for (int i = 0; i < object->ComponentCount(); ++i) {
      auto* body = dynamic_cast<RigidBody*>(&object->ComponentAt(i));
      // A disabled body is passed over and the search goes on upwards.
      if (body && body->IsActiveAndEnabled()) return body;
    }
  }
  return nullptr;
}

void Collider::OnEnable() {
  world_ = PhysicsWorld::Join(*this);
  if (world_) world_->Add(*this);
}

void Collider::OnDisable() {
  // Null when the scene had no world or the world was destroyed first.
  if (world_) world_->Remove(*this);
  world_ = nullptr;
}

void BoxCollider::SetSize(const glm::vec3& size) {
  if (size_ == size) return;
  size_ = size;
  MarkChanged();
}

ColliderShape BoxCollider::Shape() const {
  ColliderShape shape;
  shape.kind = ShapeKind::Box;
  shape.size = size_;
  return shape;
}

void CapsuleCollider::SetRadius(float radius) {
  if (radius_ == radius) return;
  radius_ = radius;
  MarkChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (height_ == height) return;
  height_ = height;
  MarkChanged();
}

ColliderShape CapsuleCollider::Shape() const {
  ColliderShape shape;
  shape.kind = ShapeKind::Capsule;
  shape.radius = radius_;
  // With the defaults, 2.0 less two caps of 0.5 leaves a straight part of 1.0.
  shape.height = height_;
  return shape;
}

void SphereCollider::SetRadius(float radius) {
  if (radius_ == radius) return;
  radius_ = radius;
  MarkChanged();
}

ColliderShape SphereCollider::Shape() const {
  ColliderShape shape;
  shape.kind = ShapeKind::Sphere;
  shape.radius = radius_;
  return shape;
}

}  // namespace engine
