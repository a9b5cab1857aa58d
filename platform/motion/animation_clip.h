#pragma once
// An animation clip: keyframed local placement of child nodes, sampled with linear
// interpolation (rotations by the shorter arc), and events that call an operation by name at
// a time. Clips are resources, one JSON file each:
//
//   {"length": 1.2,
//    "curves": [{"path": "Body/Arm", "property": "rotation",
//                "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.6, "value": [0, 90, 0]}]}],
//    "events": [{"time": 0.8, "operation": "Clack"}]}
//
// A path names a descendant of the animator's object by child names ("" is the object itself);
// rotations are Euler degrees as in templates. Times are seconds; without "length" the clip
// lasts until its last key or event.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Node;
class Resources;

enum class AnimatedProperty { Position, Rotation, Scale };

struct AnimationKey {
  float time = 0.0f;
  glm::vec3 value{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // of `value`, for rotation curves
};

struct AnimationCurve {
  std::string path;
  AnimatedProperty property = AnimatedProperty::Position;
  std::vector<AnimationKey> keys;  // sorted by time, never empty

  // Holds the first and last values outside the keys' times.
  void Apply(Node& node, float time) const;
};

struct AnimationEvent {
  float time = 0.0f;
  std::string operation;
};

class AnimationClip {
 public:
  const std::string& Name() const { return name_; }
  float Length() const { return length_; }
  const std::vector<AnimationCurve>& Curves() const { return curves_; }
  // Sorted by time.
  const std::vector<AnimationEvent>& Events() const { return events_; }

 private:
  friend std::shared_ptr<const AnimationClip> LoadAnimationClip(Resources& resources, std::string_view path);

  std::string name_;
  float length_ = 0.0f;
  std::vector<AnimationCurve> curves_;
  std::vector<AnimationEvent> events_;
};

// The resource loader for clips; a bad file is logged, naming it and where, and gives null.
std::shared_ptr<const AnimationClip> LoadAnimationClip(Resources& resources, std::string_view path);

}  // namespace engine
