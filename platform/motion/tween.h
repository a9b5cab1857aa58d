#pragma once
// A handle to one running tween, for game code to configure it right after starting it and to
// stop it later. Handles stay safe after their tween ends: every call checks the id against
// the system, and on a finished, killed or dropped tween it does nothing.
//
//   TweensOf(scene).MoveLocal(node, {0, 0, -2}, 0.25f)
//       .SetEase(Ease::OutBack).SetDelay(0.2f).SetLoops(2, LoopType::Yoyo)
//       .OnComplete([this] { ... });

#include <cstdint>
#include <functional>

#include "platform/motion/tween_ease.h"

namespace engine {

class TweenSystem;

// A slot of the system plus the generation the slot had when the tween started, so the id of
// an ended tween never matches a later tween in the same slot. Zero is the null id.
struct TweenId {
  uint32_t index = 0;
  uint32_t generation = 0;

  explicit operator bool() const { return generation != 0; }
  bool operator==(const TweenId&) const = default;
};

enum class LoopType : uint8_t {
  Restart,      // every cycle runs from the start value to the end value again
  Yoyo,         // every second cycle runs back from the end value to the start value
  Incremental,  // every cycle starts where the last one ended and adds the same change again
};

// A loop count meaning "until killed".
inline constexpr int kEndlessLoops = -1;

enum class KillMode : uint8_t {
  Stop,      // the value stays where the tween left it; no completion callback
  Complete,  // the value jumps to where the last cycle would end; OnComplete fires
};

class Tween {
 public:
  Tween() = default;  // the null handle: every call does nothing

  Tween& SetEase(Ease ease);
  // Seconds of scaled time before the tween starts; the start value is read when it starts.
  // Only a tween still waiting to start takes it.
  Tween& SetDelay(float seconds);
  // Cycles in all (1 by default); kEndlessLoops (any negative count) never ends on its own,
  // and 0 counts as 1.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  // Once, when the last cycle ends or the tween is completed; never when it is killed with
  // KillMode::Stop or dropped because its target was destroyed.
  Tween& OnComplete(std::function<void()> callback);
  // After each cycle that another one follows.
  Tween& OnLoop(std::function<void()> callback);

  bool IsActive() const;
  void Kill(KillMode mode = KillMode::Stop);
  void Complete() { Kill(KillMode::Complete); }
  TweenId Id() const { return id_; }

 private:
  friend class TweenSystem;
  Tween(TweenSystem& system, TweenId id) : system_(&system), id_(id) {}

  TweenSystem* system_ = nullptr;  // the system outlives game code: the engine owns it
  TweenId id_;
};

}  // namespace engine
