/*
 * Runs one object's state machine over a shared, read-only controller. Advance takes at most one
 * transition, moves the state's clock, poses the targets through Sample, then fires the events the
 * clock passed. Enter restarts the clock and looks up one target per curve, so targets_ runs
 * parallel to the current clip's curves. Parameter access, CurrentStateName and Advance first go
 * through Ready, because state_ and the positions in values_ mean something only for the
 * controller in bound_.
 */
#include "platform/motion/animator.h"

#include <cmath>

#include "platform/data/component_types.h"
#include "platform/scene/log.h"
#include "platform/scene/scene_object.h"

namespace engine {
namespace {

// CurrentStateName returns a reference, so the empty name needs storage that outlives the call.
const std::string kNoState;

// The descendant at a path of child names; the object itself for "".
SceneObject* FindPath(SceneObject& root, std::string_view path) {
  SceneObject* object = &root;
  while (object && !path.empty()) {
    // For "Body/Arm" the first round finds "Body" and leaves "Arm"; the second finds no slash,
    // takes the whole rest and leaves an empty path, which ends the loop. A missing child makes
    // object null and ends it too.
    const size_t slash = path.find('/');
    object = object->FindChild(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return object;
}

}  // namespace

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  // The name is copied out first, since the next line moves the controller away.
  std::string name = controller ? controller->Name() : std::string();
  _controller = Asset<AnimatorController>(std::move(name), std::move(controller));
  Rebind();
}

// Clearing state_ before the early return keeps Advance idle when there is no controller.
// reported_ is left alone, so a rebind does not repeat old warnings.
void Animator::Rebind() {
  bound_ = _controller.Get();
  values_.clear();
  state_ = -1;
  targets_.clear();
  if (!bound_) return;
  for (const AnimatorParameter& parameter : bound_->Parameters()) values_.push_back(parameter.defaultValue);
  if (!bound_->States().empty()) Enter(bound_->DefaultState());
}

bool Animator::Ready() {
  // Compared by address: a different controller object discards all parameter values and starts
  // again at its default state.
  if (bound_ != _controller.Get()) Rebind();
  return bound_ != nullptr;
}

int Animator::Parameter(std::string_view name, ParameterType type) {
  if (!Ready()) {
    ReportOnce("controller", "animator has no controller; parameter \"" + std::string(name) + "\" is ignored");
    return -1;
  }
  const int index = bound_->FindParameter(name);
  // The index serves both Parameters() and values_, which Rebind fills in the same order. A name
  // of the other type counts as missing, so SetBool on a trigger is logged and changes nothing.
  if (index < 0 || bound_->Parameters()[static_cast<size_t>(index)].type != type) {
    const char* kind = type == ParameterType::Bool ? "bool" : "trigger";
    ReportOnce(std::string("parameter ") + std::string(name),
               "animator controller " + bound_->Name() + " has no " + kind + " parameter \"" + std::string(name) +
                   "\"");
    return -1;
  }
  return index;
}

void Animator::SetTrigger(std::string_view name) {
  if (const int index = Parameter(name, ParameterType::Trigger); index >= 0) values_[static_cast<size_t>(index)] = true;
}

void Animator::ResetTrigger(std::string_view name) {
  if (const int index = Parameter(name, ParameterType::Trigger); index >= 0) values_[static_cast<size_t>(index)] = false;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (const int index = Parameter(name, ParameterType::Bool); index >= 0) values_[static_cast<size_t>(index)] = value;
}

bool Animator::GetBool(std::string_view name) {
  const int index = Parameter(name, ParameterType::Bool);
  return index >= 0 && values_[static_cast<size_t>(index)];
}

const std::string& Animator::CurrentStateName() {
  if (!Ready() || state_ < 0) return kNoState;
  return bound_->States()[static_cast<size_t>(state_)].name;
}

void Animator::Enter(int state) {
  state_ = state;
  time_ = 0.0f;
  fresh_ = true;
  // Counted even when a state re-enters itself, which comparing state_ alone would not show to
  // FireEvents.
  ++entries_;
  targets_.clear();
  const AnimationClip* clip = bound_->States()[static_cast<size_t>(state)].clip.get();
  if (!clip) return;
  for (const AnimationCurve& curve : clip->Curves()) {
    SceneObject* target = FindPath(Object(), curve.path);
    if (!target) {
      ReportOnce("path " + curve.path,
                 "animation clip " + clip->Name() + " animates \"" + curve.path + "\", which this object lacks");
    }
    // A missing target is stored as well, to keep targets_[i] matched with curve i.
    targets_.emplace_back(target);
  }
}

void Animator::TakeTransition() {
  const AnimatorState& current = bound_->States()[static_cast<size_t>(state_)];
  const float length = current.clip ? current.clip->Length() : 0.0f;
  // A state without length counts as played through, so exit times never hold it forever.
  const float normalized = length > 0.0f ? time_ / length : 1.0f;
  for (const AnimatorTransition& transition : bound_->Transitions()) {
    if (transition.from != AnimatorTransition::kAnyState && transition.from != state_) continue;
    const bool isTrigger = transition.parameter != AnimatorTransition::kNoParameter &&
                           bound_->Parameters()[static_cast<size_t>(transition.parameter)].type ==
                               ParameterType::Trigger;
    // A held bool would otherwise restart its any-state target on every advance.
    if (transition.from == AnimatorTransition::kAnyState && transition.to == state_ && !isTrigger) continue;
    // time_ is not wrapped for loops: 1.8 s into a 1.2 s clip gives 1.5, so an exit time of 1.5
    // waits for half of the second pass. A clip that does not loop stops at 1, so a larger exit
    // time is never reached there.
    if (transition.exitTime && normalized < *transition.exitTime) continue;
    if (transition.parameter != AnimatorTransition::kNoParameter) {
      const size_t parameter = static_cast<size_t>(transition.parameter);
      if (isTrigger ? !values_[parameter] : values_[parameter] != transition.value) continue;
      // A trigger is used up only once the exit time has passed too; until then it stays set and
      // waits.
      if (isTrigger) values_[parameter] = false;
    }
    Enter(transition.to);
    return;
  }
}

void Animator::Advance(float scaledDelta) {
  if (!Ready() || state_ < 0) return;
  // Runs before the clock moves, so a newly entered state already plays this delta, while an exit
  // time reached below is acted on in the next advance.
  TakeTransition();
  const AnimatorState& state = bound_->States()[static_cast<size_t>(state_)];
  const float length = state.clip ? state.clip->Length() : 0.0f;
  const float from = time_;
  time_ += std::max(0.0f, scaledDelta * _speed * state.speed);
  if (!state.loop && length > 0.0f) time_ = std::min(time_, length);
  const bool includeFrom = fresh_;
  // Cleared before the events fire: an event that enters a new state sets it again, and that must
  // survive.
  fresh_ = false;
  Sample();
  if (state.clip && (time_ > from || includeFrom)) FireEvents(from, time_, includeFrom);
}

void Animator::Sample() {
  const AnimatorState& state = bound_->States()[static_cast<size_t>(state_)];
  if (!state.clip) return;
  const float length = state.clip->Length();
  float clipTime = time_;
  // At the exact end of a loop the last pose shows rather than the first.
  if (state.loop && length > 0.0f && time_ > length) clipTime = std::fmod(time_, length);
  const auto& curves = state.clip->Curves();
  for (size_t i = 0; i < curves.size() && i < targets_.size(); ++i) {
    if (SceneObject* target = targets_[i].Get()) curves[i].Apply(target->Transform(), clipTime);
  }
}

void Animator::FireEvents(float from, float to, bool includeFrom) {
  // Copied: an event may change the state, so the clip must outlive this loop.
  const std::shared_ptr<const AnimationClip> clip = bound_->States()[static_cast<size_t>(state_)].clip;
  const float length = clip->Length();
  const bool loop = bound_->States()[static_cast<size_t>(state_)].loop && length > 0.0f;
  const uint64_t entry = entries_;
  // Each pass over the clip between `from` and `to`: one for a clip that does not loop.
  const double firstPass = loop ? std::floor(from / length) : 0.0;
  const double lastPass = loop ? std::floor(to / length) : 0.0;
  for (double pass = firstPass; pass <= lastPass; ++pass) {
    for (const AnimationEvent& event : clip->Events()) {
      const double at = pass * length + event.time;
      // The span excludes `from` and includes `to`, so an event on the border of two advances
      // fires once. With length 1.2 and an event at 0.8, going from 1.0 to 2.2 covers passes 0 and
      // 1: 0.8 is already past, 2.0 is due.
      const bool due = (at > from || (includeFrom && at >= from)) && at <= to;
      if (!due) continue;
      if (!SendMessage(Object(), event.operation)) {
        ReportOnce("event " + event.operation, "animation event \"" + event.operation + "\" of clip " + clip->Name() +
                                                   ": no component of this object has that operation");
      }
      // The event switched state, rebound, or took the object away: the rest is not this clip's.
      if (entries_ != entry || !IsActiveAndEnabled() || IsBeingDestroyed()) return;
    }
  }
}

void Animator::ReportOnce(const std::string& key, const std::string& text) {
  // Callers prefix their keys with "parameter ", "path " or "event ", so equal names of different
  // kinds do not silence each other.
  if (!reported_.insert(key).second) return;
  log::Warning(text, Object().Name());
}

}  // namespace engine
