#pragma once
// The placement of a scene object: local position, rotation and scale relative to its parent,
// and the world placement derived from them. Axes: +X right, +Y up, +Z forward; rotations in
// data are Euler degrees applied about Z, then X, then Y.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class SceneObject;

struct Placement {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

glm::quat QuatFromEulerDegrees(const glm::vec3& degrees);
glm::vec3 EulerDegreesFromQuat(const glm::quat& rotation);

class Node {
 public:
  explicit Node(SceneObject& object) : object_(object) {}
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  SceneObject& Object() const { return object_; }
  Node* Parent() const;

  const glm::vec3& LocalPosition() const { return localPosition_; }
  const glm::quat& LocalRotation() const { return localRotation_; }
  const glm::vec3& LocalScale() const { return localScale_; }
  glm::vec3 LocalEulerAngles() const { return EulerDegreesFromQuat(localRotation_); }
  void SetLocalPosition(const glm::vec3& position);
  void SetLocalRotation(const glm::quat& rotation);
  void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(QuatFromEulerDegrees(degrees)); }
  void SetLocalScale(const glm::vec3& scale);

  glm::vec3 Position() const;
  glm::quat Rotation() const;
  glm::vec3 EulerAngles() const { return EulerDegreesFromQuat(Rotation()); }
  // The world scale, exact only without rotated, non-uniformly scaled ancestors.
  glm::vec3 LossyScale() const;
  void SetPosition(const glm::vec3& position);
  void SetRotation(const glm::quat& rotation);
  void SetEulerAngles(const glm::vec3& degrees) { SetRotation(QuatFromEulerDegrees(degrees)); }
  void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);

  glm::vec3 Forward() const;
  glm::vec3 Right() const;
  glm::vec3 Up() const;
  // Turns the node so that its forward axis points at `target`.
  void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0.0f, 1.0f, 0.0f});
  void Translate(const glm::vec3& worldOffset) { SetPosition(Position() + worldOffset); }
  void Rotate(const glm::vec3& localEulerDegrees);

  glm::mat4 LocalToWorld() const;
  glm::mat4 WorldToLocal() const;
  glm::vec3 TransformPoint(const glm::vec3& localPoint) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& worldPoint) const;
  glm::vec3 TransformDirection(const glm::vec3& localDirection) const;

  // Counts every change of this node's local placement; systems that mirror placement (physics
  // colliders) compare it, with the ancestors', to know when to follow.
  uint64_t ChangeCount() const { return changes_; }

  // The scene object calls it after a change of parent: the world placement below moved.
  void ParentChanged();

 private:
  // The derived world placement, kept until this node or an ancestor changes: queries are far
  // more frequent than moves, and recomputing through the parent chain was most of a frame.
  // Each value is computed exactly as the uncached chain did, so results stay bit for bit.
  struct World {
    glm::mat4 matrix{1.0f};
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
  };

  glm::mat4 LocalMatrix() const;
  const World& Cached() const;
  void LocalChanged();
  // A stale node's descendants are all stale, so marking stops at the first stale one.
  void MarkStale();

  SceneObject& object_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  uint64_t changes_ = 0;
  mutable World world_;
  mutable bool stale_ = true;
};

}  // namespace engine
