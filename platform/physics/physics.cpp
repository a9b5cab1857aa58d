/*
 * Ties each concrete physics component to its name as a string; the abstract Collider is left out.
 */
#include "platform/physics/physics.h"

#include "platform/data/component_types.h"

namespace engine {

void RegisterPhysicsComponents() {
  ComponentTypes::Register<RigidBody>("RigidBody");
  ComponentTypes::Register<BoxCollider>("BoxCollider");
  ComponentTypes::Register<CapsuleCollider>("CapsuleCollider");
  ComponentTypes::Register<SphereCollider>("SphereCollider");
}

}  // namespace engine
