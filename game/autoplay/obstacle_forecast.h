#pragma once
// Where a collider will be a moment from now. An obstacle's motion is its animator's looping
// clip, which is content anyone can read; playing the clip forward from the state's present time
// gives the collider's future boxes exactly, where a velocity seen over one frame would send a
// swinging hammer off in a straight line. A collider without an animator above it stays put.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "game/autoplay/steering_planner.h"
#include "platform/scene/ref.h"

namespace engine {
class AnimationClip;
class Animator;
class Collider;
class Node;
struct AnimationCurve;
}  // namespace engine

namespace Orvane::autoplay {

// The collider's world box now.
WorldBox BoxNow(const engine::Collider& collider);

// One collider's forecast. The chain of nodes up to its animator and the curves that move them
// are worked out once per animator state, not on every look.
class ObstacleForecast {
 public:
  explicit ObstacleForecast(const engine::Collider& collider);

  // The collider's world boxes at `step`, 2 `step`, … `count` `step` seconds from now, assuming
  // its animator stays in its present state at its present speed. Empty when no animator moves it.
  std::vector<WorldBox> Boxes(float step, int count);
  // The same into `boxes`, whose storage is kept from one look to the next.
  void Boxes(float step, int count, std::vector<WorldBox>& boxes);
  // The same for a caller that needs only the later steps. `firstNeeded` is shown a box that
  // holds the collider over the whole forecast, where one can be worked out, and answers the
  // first step (0 for the first) that must be placed exactly; the ones before it get that box.
  void Boxes(float step, int count, std::vector<WorldBox>& boxes, const std::function<int(const WorldBox&)>& firstNeeded);

 private:
  // A rotation curve's turn between the keys on either side of a time, worked out once per pair
  // of keys rather than on every step: the end it turns to (of the two signs, the nearer) and
  // the angle between, as the spherical blend itself finds them.
  struct Turn {
    glm::quat to;
    bool straight = false;  // too close to turn: blended in a straight line
    float angle = 0.0f;
    float sinAngle = 0.0f;
  };
  struct Curve {
    const engine::AnimationCurve* curve = nullptr;
    std::vector<Turn> turns;  // by the index of the first key after the time; empty unless a rotation
  };
  struct Link {
    const engine::Node* node = nullptr;
    std::vector<Curve> curves;
  };
  // A moved link and the fixed product of the nodes under it, down to the next moved one.
  struct Moved {
    const Link* link;
    glm::mat4 fixedBelow;
    // Whether any node lies under it before the next moved one: a product with the identity
    // changes nothing (but the sign of a zero), so the collider's own moved node skips it.
    bool anyBelow;
  };
  void Bind(const engine::Animator& animator, const engine::AnimationClip& clip, int state);
  static void Sample(const Curve& curve, float time, glm::vec3& position, glm::quat& rotation, glm::vec3& scale);
  // A world box around every place the clip can move the collider to, from `fixedAbove` (the
  // world placement above the topmost moved node); none when a curve scales a node.
  std::optional<WorldBox> Bounds(const glm::mat4& fixedAbove) const;

  const engine::Collider& collider_;
  engine::Ref<engine::Animator> animator_;
  int state_ = -1;
  bool moved_ = false;
  std::vector<Link> chain_;  // the collider's node first, the animator's last
  std::vector<Moved> movedLinks_;  // rebuilt on every look; kept for its storage
};

}  // namespace Orvane::autoplay
