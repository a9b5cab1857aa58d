/*
 * Builds a controller from its JSON file, turning state and parameter names into indices once, so
 * that animators need no name lookup to follow transitions. Parameters and states are read first
 * because the default state and the transitions refer to them. A bad entry is usually logged and
 * skipped; a missing or unparsable file, a list that is not an array, or a member whose type makes
 * the library throw gives null for the whole controller.
 */
#include "platform/motion/animator_controller.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/data/content.h"
#include "platform/data/json_text.h"
#include "platform/data/resources.h"
#include "platform/scene/log.h"

namespace engine {

// With duplicate names the first entry wins; FindState does the same.
int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// A missing member and one that is not a string both give "", so callers test one case and nothing
// throws.
std::string Text(const nlohmann::json& object, const char* member) {
  const auto found = object.find(member);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

// Members of an unexpected JSON type throw from the library's accessors; a bad file must not
// stop the game, so it is refused here, at the edge.
std::shared_ptr<const AnimatorController> LoadAnimatorController(Resources& resources, std::string_view path) try {
  const std::string prefix = "animator controller " + std::string(path) + ": ";
  const auto text = resources.Files().Read(path, ".json");
  if (!text) {
    log::Error("animator controller " + std::string(path) + " not found");
    return nullptr;
  }
  JsonError error;
  const std::optional<nlohmann::json> parsed = ParseJsonObject(*text, error);
  if (!parsed) {
    log::Error(prefix + error.Where() + ": " + error.message);
    return nullptr;
  }
  const nlohmann::json& json = *parsed;
  for (const auto& [key, value] : json.items()) {
    const bool known = key == "parameters" || key == "states" || key == "transitions" || key == "defaultState";
    if (!known) log::Error(prefix + "/" + key + ": unknown member, ignored");
    // Refused here so that the loops below can rely on arrays. "defaultState" is exempt because it
    // holds a name.
    if (known && key != "defaultState" && !value.is_array()) {
      log::Error(prefix + "/" + key + ": expected an array");
      return nullptr;
    }
  }

  auto controller = std::make_shared<AnimatorController>();
  controller->name_ = std::string(path);
  // Stands in for an absent list, whose loop then runs zero times.
  const nlohmann::json none = nlohmann::json::array();

  for (const auto& entry : json.value("parameters", none)) {
    AnimatorParameter parameter;
    parameter.name = entry.is_object() ? Text(entry, "name") : std::string();
    const std::string type = entry.is_object() ? Text(entry, "type") : std::string();
    if (parameter.name.empty() || (type != "trigger" && type != "bool")) {
      log::Error(prefix + "parameter " + entry.dump() + " needs a name and a type \"trigger\" or \"bool\"");
      continue;
    }
    parameter.type = type == "bool" ? ParameterType::Bool : ParameterType::Trigger;
    if (parameter.type == ParameterType::Bool) parameter.defaultValue = entry.value("default", false);
    // The position in this list is the index transitions store and animators use for their values,
    // so it counts kept entries only.
    controller->parameters_.push_back(std::move(parameter));
  }

  for (const auto& entry : json.value("states", none)) {
    AnimatorState state;
    state.name = entry.is_object() ? Text(entry, "name") : std::string();
    if (state.name.empty()) {
      log::Error(prefix + "state " + entry.dump() + " has no name");
      continue;
    }
    // A non-empty name shows that the entry is an object, which value() requires. A "speed" given
    // as a string throws and refuses the whole file.
    state.speed = entry.value("speed", 1.0f);
    state.loop = entry.value("loop", true);
    const std::string clip = Text(entry, "clip");
    if (!clip.empty()) {
      state.clip = IsValidResourcePath(clip) ? resources.Load<AnimationClip>(clip) : nullptr;
      if (!state.clip) log::Error(prefix + "state \"" + state.name + "\" names missing clip \"" + clip + "\"");
    }
    controller->states_.push_back(std::move(state));
  }
  if (controller->states_.empty()) log::Error(prefix + "has no states; its animators hold still");

  if (const auto named = json.find("defaultState"); named != json.end()) {
    // A value that is not a string is looked up by its JSON text, so 3 would match a state named
    // "3".
    const std::string name = named->is_string() ? named->get<std::string>() : named->dump();
    const int found = controller->FindState(name);
    if (found < 0) log::Error(prefix + "default state \"" + name + "\" is missing; the first state is used");
    // A miss of -1 becomes 0. With no states at all 0 is no valid index either, which is why
    // Rebind checks for an empty list before entering it.
    controller->defaultState_ = std::max(found, 0);
  }

  // Kept apart and joined at the end, because TakeTransition takes the first match. File order
  // Idle to Walking, * to Die, Die to Idle becomes * to Die, Idle to Walking, Die to Idle.
  std::vector<AnimatorTransition> fromAny;
  std::vector<AnimatorTransition> fromState;
  for (const auto& entry : json.value("transitions", none)) {
    if (!entry.is_object()) {
      log::Error(prefix + "transition " + entry.dump() + " is not an object");
      continue;
    }
    const std::string from = Text(entry, "from");
    const std::string to = Text(entry, "to");
    const std::string what = "transition from \"" + from + "\" to \"" + to + "\"";
    AnimatorTransition transition;
    transition.from = from == "*" ? AnimatorTransition::kAnyState : controller->FindState(from);
    transition.to = controller->FindState(to);
    // FindState's -1 for a miss equals kAnyState, so the text must be tested as well; otherwise a
    // misspelled "from" would apply to any state.
    if (from != "*" && transition.from < 0) {
      log::Error(prefix + what + ": missing state \"" + from + "\"");
      continue;
    }
    if (transition.to < 0) {
      log::Error(prefix + what + ": missing state \"" + to + "\"");
      continue;
    }
    const std::string trigger = Text(entry, "trigger");
    const std::string flag = Text(entry, "bool");
    // When both "trigger" and "bool" are given, the trigger is used and the bool ignored.
    const std::string parameter = trigger.empty() ? flag : trigger;
    if (!parameter.empty()) {
      transition.parameter = controller->FindParameter(parameter);
      const ParameterType wanted = trigger.empty() ? ParameterType::Bool : ParameterType::Trigger;
      if (transition.parameter < 0 ||
          controller->parameters_[static_cast<size_t>(transition.parameter)].type != wanted) {
        log::Error(prefix + what + ": missing " + (trigger.empty() ? "bool" : "trigger") + " parameter \"" +
                   parameter + "\"");
        continue;
      }
      // Matters for bools only; a trigger fires when set, whatever this says.
      transition.value = entry.value("value", true);
    }
    // An exit time that is no number or does not fit a float is left unset without a message. The
    // transition then lives on its condition alone, or is dropped below if it has none.
    if (const auto exit = entry.find("exitTime"); exit != entry.end() && exit->is_number() &&
                                                   FitsFloat(exit->get<double>())) {
      transition.exitTime = exit->get<float>();
    }
    if (parameter.empty() && !transition.exitTime) {
      log::Error(prefix + what + ": has neither a condition nor an exit time");
      continue;
    }
    (transition.from == AnimatorTransition::kAnyState ? fromAny : fromState).push_back(transition);
  }
  controller->transitions_ = std::move(fromAny);
  controller->transitions_.insert(controller->transitions_.end(), fromState.begin(), fromState.end());
  return controller;
} catch (const nlohmann::json::exception& error) {
  // Locals of the try block are out of scope in its handler, so the message is rebuilt from the
  // path parameter.
  log::Error("animator controller " + std::string(path) + ": " + error.what());
  return nullptr;
}

}  // namespace engine
