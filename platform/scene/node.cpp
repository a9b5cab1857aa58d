/*
 * Stores a local placement and derives the world placement on demand. Setters write local values
 * and mark the node and its descendants stale; the next world query recomputes from the nearest
 * fresh ancestor down and caches the result. World-space setters convert into the parent's space
 * and then use the local setters, so changes to the placement take the same path.
 */
#include "platform/scene/node.h"

#include <glm/gtx/quaternion.hpp>

#include "platform/scene/placement_matrix.h"
#include "platform/scene/scene_object.h"

namespace engine {

glm::quat QuatFromEulerDegrees(const glm::vec3& degrees) {
  const glm::vec3 radians = glm::radians(degrees);
  const glm::quat x = glm::angleAxis(radians.x, glm::vec3(1, 0, 0));
  const glm::quat y = glm::angleAxis(radians.y, glm::vec3(0, 1, 0));
  const glm::quat z = glm::angleAxis(radians.z, glm::vec3(0, 0, 1));
  // The rightmost factor acts first; EulerDegreesFromQuat depends on this exact order.
  return y * x * z;
}

glm::vec3 EulerDegreesFromQuat(const glm::quat& q) {
  // Inverse of y * x * z: pitch from the rotated forward axis, then yaw and roll.
  const glm::mat3 m = glm::mat3_cast(q);
  // Column 2 is the rotated forward axis, whose y is -sin(pitch). The clamp stops a rounding error
  // just past 1 from turning asin into NaN.
  const float sinX = glm::clamp(-m[2][1], -1.0f, 1.0f);
  const float x = std::asin(sinX);
  float y;
  float z;
  if (std::abs(sinX) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Near 90 degrees of pitch, yaw and roll turn about the same line, so the whole turn goes to
    // yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    // Negative angles move up one turn: -30 is reported as 330.
    if (degrees[i] < 0.0f) degrees[i] += 360.0f;
  }
  return degrees;
}

Node* Node::Parent() const {
  SceneObject* parent = object_.Parent();
  return parent ? &parent->Transform() : nullptr;
}

void Node::SetLocalPosition(const glm::vec3& position) {
  localPosition_ = position;
  LocalChanged();
}

void Node::SetLocalRotation(const glm::quat& rotation) {
  // Normalising here keeps repeated Rotate calls from drifting away from unit length.
  localRotation_ = glm::normalize(rotation);
  LocalChanged();
}

void Node::SetLocalScale(const glm::vec3& scale) {
  localScale_ = scale;
  LocalChanged();
}

glm::mat4 Node::LocalMatrix() const { return PlacementMatrix(localPosition_, localRotation_, localScale_); }

void Node::LocalChanged() {
  ++changes_;
  MarkStale();
}

void Node::ParentChanged() {
  // Under its old parent this node may have been fresh while the new parent is stale.
  stale_ = false;
  MarkStale();
}

void Node::MarkStale() {
  if (stale_) return;
  stale_ = true;
  for (int i = 0; i < object_.ChildCount(); ++i) object_.Child(i).Transform().MarkStale();
}

const Node::World& Node::Cached() const {
  if (!stale_) return world_;
  if (const Node* parent = Parent()) {
    // The parent is refreshed first, so a fresh node has only fresh ancestors. MarkStale relies on
    // that when it stops early.
    const World& above = parent->Cached();
    world_.matrix = ComposePlacements(above.matrix, LocalMatrix());
    world_.position = glm::vec3(above.matrix * glm::vec4(localPosition_, 1.0f));
    world_.rotation = above.rotation * localRotation_;
    world_.scale = above.scale * localScale_;
  } else {
    world_.matrix = LocalMatrix();
    world_.position = localPosition_;
    world_.rotation = localRotation_;
    world_.scale = localScale_;
  }
  stale_ = false;
  return world_;
}

glm::mat4 Node::LocalToWorld() const { return Cached().matrix; }

glm::mat4 Node::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

glm::vec3 Node::Position() const { return Cached().position; }

glm::quat Node::Rotation() const { return Cached().rotation; }

glm::vec3 Node::LossyScale() const { return Cached().scale; }

void Node::SetPosition(const glm::vec3& position) {
  const Node* parent = Parent();
  SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
}

void Node::SetRotation(const glm::quat& rotation) {
  const Node* parent = Parent();
  // World rotation is parent * local, so the parent's part is undone on the left: a parent yaw of
  // 90 and a wanted yaw of 120 leave a local yaw of 30.
  SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * rotation : rotation);
}

void Node::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

glm::vec3 Node::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Node::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Node::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

void Node::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 direction = target - Position();
  // Closer than about 1e-6 units there is no usable direction to normalise, so the rotation stays
  // as it was.
  if (glm::dot(direction, direction) < 1e-12f) return;
  const glm::vec3 forward = glm::normalize(direction);
  // Looking straight along the up axis leaves the roll undefined; any other up will do.
  const glm::vec3 up = std::abs(glm::dot(forward, glm::normalize(worldUp))) > 0.9999f
                           ? glm::vec3(0, 0, 1)
                           : worldUp;
  SetRotation(glm::quatLookAtLH(forward, up));
}

void Node::Rotate(const glm::vec3& localEulerDegrees) {
  // Multiplying on the right turns about the node's own axes; on the left it would turn about the
  // parent's.
  SetLocalRotation(localRotation_ * QuatFromEulerDegrees(localEulerDegrees));
}

glm::vec3 Node::TransformPoint(const glm::vec3& localPoint) const {
  return glm::vec3(Cached().matrix * glm::vec4(localPoint, 1.0f));
}

glm::vec3 Node::InverseTransformPoint(const glm::vec3& worldPoint) const {
  // The inverse is computed anew at each call, as only the forward matrix is cached.
  return glm::vec3(WorldToLocal() * glm::vec4(worldPoint, 1.0f));
}

glm::vec3 Node::TransformDirection(const glm::vec3& localDirection) const {
  // Position and scale play no part, so the vector keeps its length.
  return Rotation() * localDirection;
}

}  // namespace engine
