#pragma once
// An animator controller: the parameters an animator holds, its states and the transitions
// between them. A resource, one JSON file each:
//
//   {"parameters": [{"name": "Walk", "type": "bool"}, {"name": "Dead", "type": "trigger"}],
//    "defaultState": "Idle",
//    "states": [{"name": "Idle", "clip": "Animations/Idle", "speed": 1, "loop": true},
//               {"name": "Die", "clip": "Animations/Die", "loop": false}],
//    "transitions": [{"from": "Idle", "to": "Walking", "bool": "Walk", "value": true},
//                    {"from": "*", "to": "Die", "trigger": "Dead"},
//                    {"from": "Die", "to": "Idle", "exitTime": 1}]}
//
// "from": "*" is any state. "exitTime" is a fraction of the state's clip length that must have
// played before the transition may be taken; a transition without a condition needs one.
// Any-state transitions are tried first, then the current state's, each in file order.
// Bad references (a state, parameter or clip that does not exist) are logged once at load,
// naming the controller and the name; the transition is dropped or the state plays without
// a clip, and the controller still loads.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/motion/animation_clip.h"

namespace engine {

class Resources;

enum class ParameterType { Trigger, Bool };

struct AnimatorParameter {
  std::string name;
  ParameterType type = ParameterType::Trigger;
  bool defaultValue = false;  // triggers always start cleared
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // null: the state holds still
  float speed = 1.0f;
  bool loop = true;
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  static constexpr int kNoParameter = -1;

  int from = kAnyState;
  int to = 0;
  int parameter = kNoParameter;
  bool value = true;  // what a bool parameter must read
  std::optional<float> exitTime;
};

class AnimatorController {
 public:
  const std::string& Name() const { return name_; }
  const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }
  const std::vector<AnimatorState>& States() const { return states_; }
  const std::vector<AnimatorTransition>& Transitions() const { return transitions_; }
  int DefaultState() const { return defaultState_; }
  // -1 when there is none of that name.
  int FindParameter(std::string_view name) const;
  int FindState(std::string_view name) const;

 private:
  friend std::shared_ptr<const AnimatorController> LoadAnimatorController(Resources& resources,
                                                                          std::string_view path);
  std::string name_;
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
  int defaultState_ = 0;
};

// The resource loader for controllers. An unreadable file gives null; bad references are
// logged and left out (see above).
std::shared_ptr<const AnimatorController> LoadAnimatorController(Resources& resources, std::string_view path);

}  // namespace engine
