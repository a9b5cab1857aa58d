/*
 * Keeps a body's settings and requested velocity as plain state that the physics world picks up at
 * its next step, and registers the body with that world between enable and disable.
 */
#include "platform/physics/rigid_body.h"

#include "platform/physics/physics_world.h"
#include "platform/scene/node.h"

namespace engine {

void RigidBody::SetKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  ++revision_;
}

void RigidBody::SetMass(float mass) {
  if (mass_ == mass) return;
  mass_ = mass;
  ++revision_;
}

void RigidBody::SetUseGravity(bool useGravity) {
  if (useGravity_ == useGravity) return;
  useGravity_ = useGravity;
  ++revision_;
}

// Has no equality test, unlike the other setters: RotationLock defines no comparison, so even an
// unchanged lock bumps the revision.
void RigidBody::SetFreezeRotation(RotationLock lock) {
  freezeRotation_ = lock;
  ++revision_;
}

void RigidBody::SetDebris(bool debris) {
  if (isDebris_ == debris) return;
  isDebris_ = debris;
  ++revision_;
}

glm::vec3 RigidBody::Position() const { return Transform().Position(); }

glm::quat RigidBody::Rotation() const { return Transform().Rotation(); }

void RigidBody::SetVelocity(const glm::vec3& velocity) {
  velocity_ = velocity;
  // Set even when the value is unchanged, since velocity_ also holds what the last step left.
  velocitySet_ = true;
}

void RigidBody::OnEnable() {
  world_ = PhysicsWorld::Join(*this);
  if (world_) world_->Add(*this);
}

void RigidBody::OnDisable() {
  // Uses the world joined at enable; null if there was none.
  if (world_) world_->Remove(*this);
  world_ = nullptr;
}

}  // namespace engine
