#pragma once
// Physics: rigid bodies, box, capsule and sphere colliders, trigger and collision contacts.
//   RigidBody          rigid_body.h
//   Collider, BoxCollider, CapsuleCollider, SphereCollider, Collision   collider.h
//   PhysicsWorld       physics_world.h (the host's side: one per scene, stepped per fixed step)

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace engine {

// Makes "RigidBody", "BoxCollider", "CapsuleCollider" and "SphereCollider" known to templates.
void RegisterPhysicsComponents();

}  // namespace engine
