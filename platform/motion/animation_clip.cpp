/*
 * Loads animation clips from JSON and samples their curves onto nodes. LoadAnimationClip walks the
 * document's members while a ClipReader checks values and remembers whether anything failed, and
 * one failure refuses the whole clip. Curves and events are sorted by time before the clip is
 * returned as const, and AnimationCurve::Apply relies on that order when it searches for the keys
 * around a time.
 */
#include "platform/motion/animation_clip.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/data/json_text.h"
#include "platform/data/resources.h"
#include "platform/scene/log.h"
#include "platform/scene/node.h"

namespace engine {

// Needs at least one key, sorted by time; with none, the indexing below would run out of bounds.
void AnimationCurve::Apply(Node& node, float time) const {
  // Keys are few per curve (a handful per animation), so a linear search beats the bookkeeping
  // of remembering where the last sample was.
  size_t next = 0;
  while (next < keys.size() && keys[next].time < time) ++next;
  // For keys at 0 and 2 seconds, time 0.5 gives next = 1, so the pair is keys 0 and 1 and t is
  // 0.25. Before the first key or past the last, both references name the same end key, which
  // holds its value.
  const AnimationKey& after = keys[std::min(next, keys.size() - 1)];
  const AnimationKey& before = keys[next == 0 ? 0 : next - 1];
  const float span = after.time - before.time;
  // A zero span means both ends are one key or share a time; taking 1 avoids dividing by zero and
  // picks the later key.
  const float t = span > 0.0f ? std::clamp((time - before.time) / span, 0.0f, 1.0f) : 1.0f;
  switch (property) {
    case AnimatedProperty::Position: node.SetLocalPosition(glm::mix(before.value, after.value, t)); break;
    case AnimatedProperty::Scale: node.SetLocalScale(glm::mix(before.value, after.value, t)); break;
    // Slerp takes the shorter way round, so a turn of more than 180 degrees needs keys in between.
    case AnimatedProperty::Rotation: node.SetLocalRotation(glm::slerp(before.rotation, after.rotation, t)); break;
  }
}

namespace {

// Collects the outcome of many checks in one flag, so reading can carry on after an error and the
// caller asks Ok() once at the end. It only views the path, which must outlive it.
class ClipReader {
 public:
  explicit ClipReader(std::string_view path) : path_(path) {}
  bool Ok() const { return ok_; }

  // Only the first failure is logged. A nested check reports its exact place first, and the
  // broader message its caller then passes is silent.
  void Fail(const std::string& where, const std::string& message) {
    if (ok_) log::Error("animation clip " + std::string(path_) + ": " + where + ": " + message);
    ok_ = false;
  }
  bool Number(const nlohmann::json& json, const std::string& where, float& out) {
    // The range is tested as a double because converting an out-of-range value to float is
    // undefined.
    if (!json.is_number() || !FitsFloat(json.get<double>())) {
      Fail(where, "expected a number within float range");
      return false;
    }
    out = json.get<float>();
    return true;
  }
  bool Vector(const nlohmann::json& json, const std::string& where, glm::vec3& out) {
    if (!json.is_array() || json.size() != 3 || !std::all_of(json.begin(), json.end(), [](const auto& v) {
          return v.is_number() && FitsFloat(v.template get<double>());
        })) {
      Fail(where, "expected [x, y, z]");
      return false;
    }
    out = {json[0].get<float>(), json[1].get<float>(), json[2].get<float>()};
    return true;
  }
  void Curve(const nlohmann::json& json, const std::string& where, AnimationCurve& curve) {
    if (!json.is_object()) return Fail(where, "expected an object");
    if (const auto path = json.find("path"); path != json.end()) {
      if (!path->is_string()) return Fail(where + "/path", "expected a string");
      curve.path = path->get<std::string>();
    }
    // A missing property yields an empty string and fails below; one that is not a string throws,
    // and LoadAnimationClip catches it.
    const std::string property = json.value("property", std::string());
    if (property == "position") {
      curve.property = AnimatedProperty::Position;
    } else if (property == "rotation") {
      curve.property = AnimatedProperty::Rotation;
    } else if (property == "scale") {
      curve.property = AnimatedProperty::Scale;
    } else {
      return Fail(where + "/property", "expected \"position\", \"rotation\" or \"scale\"");
    }
    const auto keys = json.find("keys");
    if (keys == json.end() || !keys->is_array() || keys->empty()) return Fail(where + "/keys", "expected keys");
    for (size_t i = 0; i < keys->size(); ++i) {
      const std::string at = where + "/keys/" + std::to_string(i);
      const nlohmann::json& key = (*keys)[i];
      AnimationKey parsed;
      // The object test must come first, since value() throws on other JSON types. A missing
      // member becomes null, which the number and array checks reject.
      if (!key.is_object() || !Number(key.value("time", nlohmann::json()), at + "/time", parsed.time) ||
          !Vector(key.value("value", nlohmann::json()), at + "/value", parsed.value)) {
        return Fail(at, "expected {\"time\": seconds, \"value\": [x, y, z]}");
      }
      // Filled for every property, though only Apply's rotation case reads it; key values are
      // Euler angles in degrees there.
      parsed.rotation = QuatFromEulerDegrees(parsed.value);
      curve.keys.push_back(parsed);
    }
    // Stable, so keys sharing a time keep their file order, which lets two of them form a jump
    // from the first value to the second.
    std::stable_sort(curve.keys.begin(), curve.keys.end(),
                     [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
  }

 private:
  std::string_view path_;
  bool ok_ = true;
};

}  // namespace

// Members of an unexpected JSON type throw from the library's accessors; a bad file must not
// stop the game, so it is refused here, at the edge.
std::shared_ptr<const AnimationClip> LoadAnimationClip(Resources& resources, std::string_view path) try {
  const auto text = resources.Files().Read(path, ".json");
  if (!text) {
    log::Error("animation clip " + std::string(path) + " not found");
    return nullptr;
  }
  ClipReader reader(path);
  JsonError error;
  const std::optional<nlohmann::json> parsed = ParseJsonObject(*text, error);
  if (!parsed) {
    reader.Fail(error.Where(), error.message);
    return nullptr;
  }
  const nlohmann::json& json = *parsed;
  auto clip = std::make_shared<AnimationClip>();
  clip->name_ = std::string(path);
  float lastTime = 0.0f;
  bool hasLength = false;
  for (const auto& [key, value] : json.items()) {
    if (key == "length") {
      hasLength = reader.Number(value, "/length", clip->length_);
    } else if (key == "curves" && value.is_array()) {
      for (size_t i = 0; i < value.size(); ++i) {
        AnimationCurve curve;
        reader.Curve(value[i], "/curves/" + std::to_string(i), curve);
        // A curve that failed early may have no keys, and back() on an empty vector is undefined.
        // Keys are sorted by now, so the last one has the latest time.
        if (!curve.keys.empty()) lastTime = std::max(lastTime, curve.keys.back().time);
        clip->curves_.push_back(std::move(curve));
      }
    } else if (key == "events" && value.is_array()) {
      for (size_t i = 0; i < value.size(); ++i) {
        const std::string at = "/events/" + std::to_string(i);
        AnimationEvent event;
        const nlohmann::json& entry = value[i];
        const nlohmann::json* operation =
            entry.is_object() && entry.contains("operation") ? &entry.at("operation") : nullptr;
        // The operation pointer is null unless the entry is an object, so testing it first keeps
        // value() from throwing.
        if (!operation || !reader.Number(entry.value("time", nlohmann::json()), at + "/time", event.time) ||
            !operation->is_string()) {
          reader.Fail(at, "expected {\"time\": seconds, \"operation\": name}");
          continue;
        }
        event.operation = operation->get<std::string>();
        lastTime = std::max(lastTime, event.time);
        clip->events_.push_back(std::move(event));
      }
    } else {
      reader.Fail("/" + key, key == "curves" || key == "events" ? "expected an array" : "unknown member");
    }
  }
  if (!reader.Ok()) return nullptr;
  // Decided after the loop because the length may come before or after the curves and events. With
  // the last key at 1.5 and an event at 2, the length becomes 2.
  if (!hasLength) clip->length_ = lastTime;
  std::stable_sort(clip->events_.begin(), clip->events_.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return clip;
} catch (const nlohmann::json::exception& error) {
  log::Error("animation clip " + std::string(path) + ": " + error.what());
  return nullptr;
}

}  // namespace engine
