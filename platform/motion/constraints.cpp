/*
 * Places or turns nodes by the weighted mean position of other objects. EvaluateConstraints
 * collects the usable constraints, then evaluates them in turn; each writes its node at once, so
 * later ones read what earlier ones placed. Rest values are local and go through the parent to
 * world space before blending.
 */
#include "platform/motion/constraints.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/log.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"

namespace engine {

ConstraintSource Constraint::GetSource(int index) const {
  // An index out of range gives a default entry: no object, weight 1.
  if (index < 0 || index >= SourceCount()) return {};
  return _sources[static_cast<size_t>(index)];
}

void Constraint::SetSource(int index, const ConstraintSource& source) {
  if (index == SourceCount()) {
    _sources.push_back(source);
  } else if (index >= 0 && index < SourceCount()) {
    _sources[static_cast<size_t>(index)] = source;
  } else {
    log::Error("constraint source " + std::to_string(index) + " set, but there are only " +
                   std::to_string(SourceCount()),
               Object().Name());
  }
}

void Constraint::RemoveSource(int index) {
  if (index >= 0 && index < SourceCount()) _sources.erase(_sources.begin() + index);
}

bool Constraint::SourcePosition(glm::vec3& position) const {
  glm::vec3 sum(0.0f);
  float total = 0.0f;
  for (const ConstraintSource& entry : _sources) {
    const SceneObject* source = entry.source.Get();
    if (!source || entry.weight <= 0.0f) continue;
    sum += source->Transform().Position() * entry.weight;
    total += entry.weight;
  }
  if (total <= 0.0f) return false;
  // Weights need not add up to 1: x = 0 with weight 1 and x = 4 with weight 3 give 12 / 4 = 3.
  position = sum / total;
  return true;
}

void PositionConstraint::Evaluate() {
  if (!IsConstraintActive()) return;
  Node& node = Transform();
  const Node* parent = node.Parent();
  const glm::vec3 rest = parent ? parent->TransformPoint(_translationAtRest) : _translationAtRest;
  glm::vec3 target;
  if (!SourcePosition(target)) {
    // Without a source the weight plays no part.
    node.SetPosition(rest);
    return;
  }
  node.SetPosition(glm::mix(rest, target + _translationOffset, glm::clamp(Weight(), 0.0f, 1.0f)));
}

void LookAtConstraint::Evaluate() {
  if (!IsConstraintActive()) return;
  Node& node = Transform();
  const Node* parent = node.Parent();
  const glm::quat restLocal = QuatFromEulerDegrees(_rotationAtRest);
  const glm::quat rest = parent ? parent->Rotation() * restLocal : restLocal;
  glm::vec3 target;
  const glm::vec3 direction = SourcePosition(target) ? target - node.Position() : glm::vec3(0.0f);
  // A zero direction means no source or a target on the node itself; normalizing it would divide
  // by zero.
  if (glm::dot(direction, direction) < 1e-12f) {
    node.SetRotation(rest);
    return;
  }
  const glm::vec3 forward = glm::normalize(direction);
  glm::vec3 up = _upObject ? _upObject->Transform().Up() : _worldUp;
  // Looking along the up axis leaves the roll undefined; any other up will do.
  if (glm::dot(up, up) < 1e-12f || std::abs(glm::dot(forward, glm::normalize(up))) > 0.9999f) up = {0, 0, 1};
  // Multiplied on the right, the offset turns about the already aimed axes.
  const glm::quat look = glm::quatLookAtLH(forward, glm::normalize(up)) * QuatFromEulerDegrees(_rotationOffset);
  node.SetRotation(glm::slerp(rest, look, glm::clamp(Weight(), 0.0f, 1.0f)));
}

void EvaluateConstraints(Scene& scene) {
  std::vector<Constraint*> constraints;
  for (Constraint* constraint : scene.AllComponents<Constraint>()) {
    if (constraint->IsActiveAndEnabled() && !constraint->IsBeingDestroyed()) constraints.push_back(constraint);
  }
  // These are plain pointers, so an Evaluate must not destroy components.
  for (Constraint* constraint : constraints) constraint->Evaluate();
}

}  // namespace engine
