#pragma once
// A rigid body: the colliders on its object and below it (down to the next body) move as one.
//   dynamic   - gravity, impulses, velocity and collision response; the world writes its
//               placement back to the node after each step.
//   kinematic - moved only by MovePosition or by its velocity, never pushed; it still raises
//               contacts with static colliders and other kinematic bodies.
// Every request here (impulse, velocity, move) takes effect at the next physics step, so a
// FixedUpdate can read the position the last step left and ask for the next one.
//
// Units: metres, seconds, kilograms; velocities in world space.

#include <cstdint>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/component.h"

namespace engine {

class PhysicsWorld;

// Rotation axes (world axes) a dynamic body may not turn about.
struct RotationLock {
  bool x = false;
  bool y = false;
  bool z = false;
};

class RigidBody final : public Component {
 public:
  bool IsKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);
  // Kilograms; only dynamic bodies use it. Zero or less is bad data and reads as 1.
  float Mass() const { return mass_; }
  void SetMass(float mass);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  RotationLock FreezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(RotationLock lock);
  // Debris meets everything but the debris of other broken things (its parent is the thing it
  // broke from): hundreds of pieces in flight at once would otherwise cost a pair each with
  // every neighbour, for bumps nobody sees, while the pieces of one thing still knock apart.
  bool IsDebris() const { return isDebris_; }
  void SetDebris(bool debris);

  // Where the body is: its node's world placement, as the last step left it.
  glm::vec3 Position() const;
  glm::quat Rotation() const;

  // Metres per second. A dynamic body reads what the last step left; a kinematic body moves by
  // this much each step unless a MovePosition is pending.
  glm::vec3 Velocity() const { return velocity_; }
  void SetVelocity(const glm::vec3& velocity);
  // Moves the body to `target` (world space) at the next step; the last request before the step
  // wins. A kinematic body pushes the dynamic bodies in its way with the velocity of the move; a
  // dynamic body is simply put there, keeping its velocity.
  void MovePosition(const glm::vec3& target) { moveTarget_ = target; }
  // An instantaneous change of momentum (kg·m/s) at the centre of mass; dynamic bodies only.
  void AddImpulse(const glm::vec3& impulse) { pendingImpulse_ += impulse; }

  void Describe(auto& fields) {
    fields.Field("isKinematic", isKinematic_);
    fields.Field("mass", mass_);
    fields.Field("useGravity", useGravity_);
    fields.Field("freezeRotationX", freezeRotation_.x);
    fields.Field("freezeRotationY", freezeRotation_.y);
    fields.Field("freezeRotationZ", freezeRotation_.z);
    fields.Field("isDebris", isDebris_);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;

  bool isKinematic_ = false;
  float mass_ = 1.0f;
  bool useGravity_ = true;
  RotationLock freezeRotation_;
  bool isDebris_ = false;
  uint32_t revision_ = 0;  // bumped by the setters above; the world reconfigures the body

  glm::vec3 velocity_{0.0f};
  bool velocitySet_ = false;
  glm::vec3 pendingImpulse_{0.0f};
  std::optional<glm::vec3> moveTarget_;
  PhysicsWorld* world_ = nullptr;  // the world this body is registered with, while enabled
};

}  // namespace engine
