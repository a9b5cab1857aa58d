#pragma once
// Every tween of a scene. The host provides one to the scene's services and advances it once
// per frame in the motion stage, in scaled time (time scale 0 freezes every tween). Game code
// reaches it through TweensOf(scene) and keeps Tween handles, never pointers into it.
//
// A tween is bound to a target: a node tween to the node's object, an accessor tween to the
// owner its creator names. When the target is destroyed the tween is dropped silently at its
// next step, without callbacks. Callbacks may start, kill or complete tweens (this one
// included) and even Reset the system while it advances: tweens started then take their first
// step in the next Advance, removals take effect after the current one.

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/motion/tween.h"
#include "platform/motion/tween_ease.h"
#include "platform/scene/random.h"

namespace engine {

class Node;
class Scene;
class Tracked;
struct TweenRecord;

enum class RotateMode : uint8_t {
  Shortest,  // turn the short way to the target orientation
  Euler,     // interpolate the Euler angles, so a target of (0, 360, 0) is one full turn
  By,        // the target is a turn in Euler degrees added to the start, about the node's own axes
};

struct ShakeSettings {
  float duration = 1.0f;      // seconds of scaled time
  glm::vec3 strength{1.0f};   // largest offset on each axis, in units
  float vibrato = 10.0f;      // changes of direction per second
  float randomness = 90.0f;   // degrees (0 to 180) by which a new direction may stray from the
                              // reverse of the last one; 0 shakes along a single line
  bool fadeOut = true;        // the offsets shrink to nothing over the shake
  bool snapping = false;      // offsets rounded to whole units at every step
};

struct TweenSettings {
  Ease defaultEase = kDefaultEase;
};

// Values an accessor tween can drive.
template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, glm::vec2> ||
                     std::same_as<T, glm::vec3> || std::same_as<T, glm::vec4>;

class TweenSystem {
 public:
  // Shakes draw their paths from `shakeDraws`.
  explicit TweenSystem(random::Stream shakeDraws, const TweenSettings& settings = {});
  ~TweenSystem();
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // Node tweens; durations in seconds of scaled time, targets in the node's units.
  Tween Move(Node& node, const glm::vec3& position, float duration);
  Tween MoveLocal(Node& node, const glm::vec3& localPosition, float duration);
  Tween ScaleLocal(Node& node, const glm::vec3& localScale, float duration);
  Tween Rotate(Node& node, const glm::vec3& eulerDegrees, float duration,
               RotateMode mode = RotateMode::Shortest);
  Tween RotateLocal(Node& node, const glm::vec3& eulerDegrees, float duration,
                    RotateMode mode = RotateMode::Shortest);
  // Shakes the local position about where it is when the shake starts and returns it there at
  // the end. Whoever else places the node meanwhile (a move tween, a follow script) moves the
  // point it shakes about; shakes step after the other tweens of a frame. Ease does not apply.
  Tween ShakePosition(Node& node, const ShakeSettings& settings);

  // Anything reachable through a getter and a setter: material and UI colours and alphas, fill
  // amounts, plain numbers. `owner` is what the accessors reach into (a component, an object);
  // the tween dies with it. Null only for values that outlive the system. The render and UI
  // layers' typed helpers (a colour fade on a material, an alpha fade on an image) wrap this.
  template <TweenValue T>
  Tween To(const Tracked* owner, std::type_identity_t<std::function<T()>> get,
           std::type_identity_t<std::function<void(const T&)>> set, const T& end,
           float duration) {
    return ToVector(
        owner, [get = std::move(get)] { return Widen(get()); },
        [set = std::move(set)](const glm::vec4& value) { set(Narrow<T>(value)); }, Widen(end),
        duration);
  }

  // The motion stage's call: `scaledDelta` seconds of scaled time have passed.
  void Advance(float scaledDelta);

  void Kill(TweenId id, KillMode mode = KillMode::Stop);
  // Every tween bound to `target` (a node tween's object, an accessor tween's owner); returns
  // how many there were.
  int KillTweensOf(const Tracked& target, KillMode mode = KillMode::Stop);
  void KillAll(KillMode mode = KillMode::Stop);
  // Drops every tween without callbacks and starts over with `settings`; for a new level.
  void Reset(const TweenSettings& settings = {});

  bool IsActive(TweenId id) const;
  // Tweens running or waiting for their delay.
  int ActiveCount() const;
  const TweenSettings& Settings() const { return settings_; }

 private:
  friend class Tween;

  Tween ToVector(const Tracked* owner, std::function<glm::vec4()> get,
                 std::function<void(const glm::vec4&)> set, const glm::vec4& end,
                 float duration);
  Tween Start(TweenRecord&& record, float duration);
  TweenRecord* Find(TweenId id);
  const TweenRecord* Find(TweenId id) const;
  void MergeStarted();
  void FreeEnded();

  static glm::vec4 Widen(float value) { return {value, 0.0f, 0.0f, 0.0f}; }
  static glm::vec4 Widen(const glm::vec2& value) { return {value, 0.0f, 0.0f}; }
  static glm::vec4 Widen(const glm::vec3& value) { return {value, 0.0f}; }
  static glm::vec4 Widen(const glm::vec4& value) { return value; }
  template <class T>
  static T Narrow(const glm::vec4& value) {
    if constexpr (std::same_as<T, float>) {
      return value.x;
    } else {
      return T(value);
    }
  }

  TweenSettings settings_;
  random::Stream shakeDraws_;
  // Each record on its own so that it stays put while a callback starts tweens mid-step.
  std::vector<std::unique_ptr<TweenRecord>> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<uint32_t> running_;  // in start order
  std::vector<uint32_t> started_;  // started since the last merge; joins running_ at Advance
  int walking_ = 0;  // walks under way over the lists; while one is, ends are only marked
};

// The tween system the host provided to `scene`.
TweenSystem& TweensOf(const Scene& scene);

}  // namespace engine
