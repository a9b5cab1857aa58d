#pragma once
// The state of one tween, private to the tween system and its handles.

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/motion/tween.h"
#include "platform/motion/tween_system.h"
#include "platform/scene/handle.h"

namespace engine {

enum class TweenChannel : uint8_t {
  Position, LocalPosition, LocalScale, Rotation, LocalRotation, Value, Shake
};

enum class TweenPhase : uint8_t {
  Ended,    // free slot, or killed and waiting to be freed after the current Advance
  Waiting,  // in its delay
  Running,
};

struct TweenRecord {
  uint32_t generation = 1;
  TweenPhase phase = TweenPhase::Ended;
  TweenChannel channel = TweenChannel::Value;
  RotateMode rotateMode = RotateMode::Shortest;
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;

  Handle target;          // null: bound to nothing
  Node* node = nullptr;   // valid while `target` resolves (the node is part of its object)
  std::function<glm::vec4()> get;
  std::function<void(const glm::vec4&)> set;

  glm::vec4 end{0.0f};    // as asked for; a By rotation's turn
  glm::vec4 from{0.0f};   // the current cycle's start and end
  glm::vec4 to{0.0f};
  glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat toRotation{1.0f, 0.0f, 0.0f, 0.0f};

  float duration = 0.0f;  // seconds per cycle
  float delay = 0.0f;
  float time = 0.0f;      // seconds into the delay, then into the current cycle
  int loops = 1;          // negative: endless
  int cycle = 0;

  ShakeSettings shake;
  std::vector<glm::vec3> shakePoints;  // offsets the shake passes through, first and last zero
  glm::vec3 shakeRest{0.0f};           // the local position it shakes about
  glm::vec3 shakeLast{0.0f};           // the local position it set last

  std::function<void()> onComplete;
  std::function<void()> onLoop;
};

}  // namespace engine
