#pragma once
// Plays an animator controller on this object: holds its parameters, runs the current state's
// clip on the object's descendants, takes transitions, and fires the clip's events by calling
// the named operation on this object's components (as a delayed call by name would).
// Advanced by AdvanceAnimators with scaled time, after the routines of a frame.
//
// A parameter name the controller lacks, a clip path to a missing child and an event no
// component handles are each logged once per animator, naming the object and the name.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/asset.h"
#include "platform/motion/animator_controller.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace engine {

class Animator : public Component {
 public:
  // Runs on the next advance (at most one transition is taken per advance) and stays set
  // until a transition uses it or it is reset.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name);

  // Multiplies every state's own speed; 0 freezes the animation (events included).
  float Speed() const { return _speed; }
  void SetSpeed(float speed) { _speed = speed < 0.0f ? 0.0f : speed; }

  // Back to the default state, at its start, with every parameter at its default and every
  // trigger cleared.
  void Rebind();

  const AnimatorController* Controller() const { return _controller.Get(); }
  void SetController(std::shared_ptr<const AnimatorController> controller);
  // Empty without a controller or states.
  const std::string& CurrentStateName();
  bool IsInState(std::string_view name) { return CurrentStateName() == name; }
  // Seconds of state time since the current state was entered (loops keep counting).
  float StateTime() const { return time_; }

  // Takes a transition if one is due, then plays the state for `scaledDelta` seconds.
  void Advance(float scaledDelta);

  void Describe(auto& fields) {
    fields.Field("_controller", _controller);
    fields.Field("_speed", _speed);
    fields.Operation("Rebind", &Animator::Rebind);
  }

 protected:
  void Awake() override { Rebind(); }

 private:
  // Rebinds when the controller changed since the parameters were made.
  bool Ready();
  int Parameter(std::string_view name, ParameterType type);
  void Enter(int state);
  void TakeTransition();
  void Sample();
  void FireEvents(float from, float to, bool includeFrom);
  void ReportOnce(const std::string& key, const std::string& text);

  Asset<AnimatorController> _controller;
  float _speed = 1.0f;

  const AnimatorController* bound_ = nullptr;  // the controller the state below belongs to
  std::vector<bool> values_;
  int state_ = -1;
  float time_ = 0.0f;
  bool fresh_ = false;          // no advance since the state was entered: events at 0 still due
  uint64_t entries_ = 0;        // counts state entries, so events can tell the state changed
  std::vector<Ref<SceneObject>> targets_;  // per curve of the current clip; null when missing
  std::set<std::string, std::less<>> reported_;
};

}  // namespace engine
