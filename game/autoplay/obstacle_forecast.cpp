#include "game/autoplay/obstacle_forecast.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <glm/common.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/trigonometric.hpp>

#include "platform/motion/animation_clip.h"
#include "platform/motion/animator.h"
#include "platform/motion/animator_controller.h"
#include "platform/physics/collider.h"
#include "platform/scene/node.h"
#include "platform/scene/placement_matrix.h"
#include "platform/scene/scene_object.h"

namespace Orvane::autoplay {
namespace {

glm::vec3 HalfExtent(const engine::Collider& collider) {
  const engine::ColliderShape shape = collider.Shape();
  switch (shape.kind) {
    case engine::ShapeKind::Box: return shape.size * 0.5f;
    case engine::ShapeKind::Capsule: return {shape.radius, std::max(shape.height * 0.5f, shape.radius), shape.radius};
    case engine::ShapeKind::Sphere: return glm::vec3(shape.radius);
  }
  return glm::vec3(0.5f);
}

// The world box around the collider's shape placed by `toWorld`: the centre carried over, and
// the half extent spread by the absolute rotation-scale part, as tight as the eight corners give.
// Whole columns are summed, in the order of the matrix-vector product, since four lanes cost the
// same as three; the bottom row's lane is dropped.
WorldBox Box(const glm::vec3& half, const glm::vec3& localCentre, const glm::mat4& toWorld) {
  const glm::vec4 centre = (toWorld[0] * localCentre.x + toWorld[1] * localCentre.y) + (toWorld[2] * localCentre.z + toWorld[3]);
  glm::vec4 extent{0.0f};
  for (int axis = 0; axis < 3; ++axis) extent += glm::abs(toWorld[axis]) * half[axis];
  return {glm::vec3(centre - extent), glm::vec3(centre + extent)};
}

// A looping clip's time brought back into its first cycle. A forecast reaches at most a cycle
// or so past the present, where subtracting the length once gives exactly what fmod does
// (the difference of two floats within a factor of two of each other is exact), without its
// cost on every step.
float Wrapped(float time, float length) {
  return time < 2.0f * length ? time - length : std::fmod(time, length);
}

}  // namespace

WorldBox BoxNow(const engine::Collider& collider) {
  return Box(HalfExtent(collider), collider.Center(), collider.Object().Transform().LocalToWorld());
}

void ObstacleForecast::Sample(const Curve& sampled, float time, glm::vec3& position, glm::quat& rotation, glm::vec3& scale) {
  const auto& keys = sampled.curve->keys;
  size_t next = 0;
  while (next < keys.size() && keys[next].time < time) ++next;
  const engine::AnimationKey& after = keys[std::min(next, keys.size() - 1)];
  const engine::AnimationKey& before = keys[next == 0 ? 0 : next - 1];
  const float span = after.time - before.time;
  const float t = span > 0.0f ? std::clamp((time - before.time) / span, 0.0f, 1.0f) : 1.0f;
  switch (sampled.curve->property) {
    case engine::AnimatedProperty::Position: position = glm::mix(before.value, after.value, t); break;
    case engine::AnimatedProperty::Scale: scale = glm::mix(before.value, after.value, t); break;
    case engine::AnimatedProperty::Rotation: {
      // The spherical blend's own steps, with what depends only on the two keys kept.
      const Turn& turn = sampled.turns[next];
      const glm::quat& from = before.rotation;
      if (turn.straight) {
        rotation = glm::quat(glm::mix(from.w, turn.to.w, t), glm::mix(from.x, turn.to.x, t), glm::mix(from.y, turn.to.y, t),
                             glm::mix(from.z, turn.to.z, t));
      } else {
        rotation = (glm::sin((1.0f - t) * turn.angle) * from + glm::sin(t * turn.angle) * turn.to) / turn.sinAngle;
      }
      break;
    }
  }
}

ObstacleForecast::ObstacleForecast(const engine::Collider& collider)
    : collider_(collider), animator_(collider.Object().GetComponentInParent<engine::Animator>()) {}

void ObstacleForecast::Bind(const engine::Animator& animator, const engine::AnimationClip& clip, int state) {
  state_ = state;
  chain_.clear();
  moved_ = false;
  std::vector<std::string> names;  // of the nodes below the animator, the collider's first
  for (const engine::SceneObject* object = &collider_.Object(); object; object = object->Parent()) {
    chain_.push_back({&object->Transform(), {}});
    if (object == &animator.Object()) break;
    names.push_back(object->Name());
  }
  for (size_t i = 0; i < chain_.size(); ++i) {
    // A curve's path runs down from the animator: the names above this node, then its own.
    std::string path;
    for (size_t k = names.size(); k-- > i;) path += (path.empty() ? "" : "/") + names[k];
    for (const engine::AnimationCurve& curve : clip.Curves()) {
      if (curve.path != path) continue;
      Curve& kept = chain_[i].curves.emplace_back(Curve{&curve, {}});
      moved_ = true;
      if (curve.property != engine::AnimatedProperty::Rotation) continue;
      for (size_t next = 0; next <= curve.keys.size(); ++next) {
        const glm::quat& from = curve.keys[next == 0 ? 0 : next - 1].rotation;
        Turn turn{curve.keys[std::min(next, curve.keys.size() - 1)].rotation};
        float cosTheta = glm::dot(from, turn.to);
        if (cosTheta < 0.0f) {
          turn.to = -turn.to;
          cosTheta = -cosTheta;
        }
        turn.straight = cosTheta > 1.0f - glm::epsilon<float>();
        if (!turn.straight) {
          turn.angle = glm::acos(cosTheta);
          turn.sinAngle = glm::sin(turn.angle);
        }
        kept.turns.push_back(turn);
      }
    }
  }
}

std::optional<WorldBox> ObstacleForecast::Bounds(const glm::mat4& fixedAbove) const {
  // A ball around the collider's shape, carried up the chain: a node the clip leaves alone
  // places it exactly, a rotating one can turn it anywhere about its pivot, a moving one shifts
  // it within its keys' box.
  glm::vec3 centre = collider_.Center();
  float radius = glm::length(HalfExtent(collider_));
  for (const Link& link : chain_) {
    const engine::Node& node = *link.node;
    const glm::vec3 scale = glm::abs(node.LocalScale());
    centre *= node.LocalScale();
    radius *= std::max({scale.x, scale.y, scale.z});
    bool rotates = false;
    std::optional<WorldBox> moves;
    for (const Curve& sampled : link.curves) {
      const engine::AnimationCurve* curve = sampled.curve;
      switch (curve->property) {
        case engine::AnimatedProperty::Scale: return std::nullopt;
        case engine::AnimatedProperty::Rotation: rotates = true; break;
        case engine::AnimatedProperty::Position:
          if (moves) return std::nullopt;
          moves = WorldBox{curve->keys.front().value, curve->keys.front().value};
          for (const engine::AnimationKey& key : curve->keys) {
            moves->min = glm::min(moves->min, key.value);
            moves->max = glm::max(moves->max, key.value);
          }
          break;
      }
    }
    if (rotates) {
      radius += glm::length(centre);
      centre = glm::vec3(0.0f);
    } else {
      centre = node.LocalRotation() * centre;
    }
    if (moves) {
      centre += 0.5f * (moves->min + moves->max);
      radius += 0.5f * glm::length(moves->max - moves->min);
    } else {
      centre += node.LocalPosition();
    }
    if (&link == &chain_.back() || link.node == movedLinks_.front().link->node) break;
  }
  // Above the topmost moved node the placement is fixed; a matrix stretches a length at most by
  // the root of the sum of its squares.
  float stretch = 0.0f;
  for (int column = 0; column < 3; ++column) stretch += glm::dot(glm::vec3(fixedAbove[column]), glm::vec3(fixedAbove[column]));
  centre = glm::vec3(fixedAbove * glm::vec4(centre, 1.0f));
  radius *= std::sqrt(stretch);
  // Far more than the rounding of the forecast's own products.
  radius += 1e-3f * (1.0f + radius + glm::length(centre));
  return WorldBox{centre - glm::vec3(radius), centre + glm::vec3(radius)};
}

std::vector<WorldBox> ObstacleForecast::Boxes(float step, int count) {
  std::vector<WorldBox> boxes;
  Boxes(step, count, boxes);
  return boxes;
}

void ObstacleForecast::Boxes(float step, int count, std::vector<WorldBox>& boxes) {
  Boxes(step, count, boxes, [](const WorldBox&) { return 0; });
}

void ObstacleForecast::Boxes(float step, int count, std::vector<WorldBox>& boxes,
                             const std::function<int(const WorldBox&)>& firstNeeded) {
  boxes.clear();
  engine::Animator* animator = animator_.Get();
  if (!animator || !animator->Enabled() || count <= 0) return;
  const engine::AnimatorController* controller = animator->Controller();
  const int state = controller ? controller->FindState(animator->CurrentStateName()) : -1;
  if (state < 0) return;
  const engine::AnimatorState& playing = controller->States()[static_cast<size_t>(state)];
  const engine::AnimationClip* clip = playing.clip.get();
  if (!clip) return;
  if (state != state_) Bind(*animator, *clip, state);
  if (!moved_) return;
  // Runs of nodes the clip leaves alone are multiplied once; only the moved ones change per step.
  const engine::Node* top = chain_.back().node->Parent();
  glm::mat4 fixedAbove = top ? top->LocalToWorld() : glm::mat4(1.0f);
  std::vector<Moved>& moved = movedLinks_;
  moved.clear();
  bool above = true;
  for (size_t k = chain_.size(); k-- > 0;) {
    const engine::Node& node = *chain_[k].node;
    const glm::mat4 local = engine::PlacementMatrix(node.LocalPosition(), node.LocalRotation(), node.LocalScale());
    if (!chain_[k].curves.empty()) {
      moved.push_back({&chain_[k], glm::mat4(1.0f), false});
      above = false;
    } else if (above) {
      fixedAbove = engine::ComposePlacements(fixedAbove, local);
    } else {
      moved.back().fixedBelow = engine::ComposePlacements(moved.back().fixedBelow, local);
      moved.back().anyBelow = true;
    }
  }
  const float rate = animator->Speed() * playing.speed;
  const float length = clip->Length();
  // The shape stays as it is over the forecast; only its placement moves.
  const glm::vec3 half = HalfExtent(collider_);
  const glm::vec3 centre = collider_.Center();
  boxes.reserve(static_cast<size_t>(count));
  int first = 1;
  if (const std::optional<WorldBox> anywhere = Bounds(fixedAbove)) {
    first = std::clamp(firstNeeded(*anywhere), 0, count) + 1;
    boxes.assign(static_cast<size_t>(first - 1), *anywhere);
  }
  for (int i = first; i <= count; ++i) {
    float time = animator->StateTime() + rate * step * static_cast<float>(i);
    if (playing.loop && length > 0.0f && time > length) time = Wrapped(time, length);
    glm::mat4 toWorld = fixedAbove;
    for (const Moved& part : moved) {
      const engine::Node& node = *part.link->node;
      glm::vec3 position = node.LocalPosition();
      glm::quat rotation = node.LocalRotation();
      glm::vec3 scale = node.LocalScale();
      for (const Curve& curve : part.link->curves) Sample(curve, time, position, rotation, scale);
      toWorld = engine::ComposePlacements(toWorld, engine::PlacementMatrix(position, rotation, scale));
      if (part.anyBelow) toWorld = engine::ComposePlacements(toWorld, part.fixedBelow);
    }
    boxes.push_back(Box(half, centre, toWorld));
  }
}

}  // namespace Orvane::autoplay
