/*
 * Configures a tween by editing its record in place, found by id through the system on each call,
 * so no record pointer is held between calls. The system reads ease and loop count as it steps, so
 * changing them also affects a running tween. A failed lookup still returns the handle, and a
 * chain can go on.
 */
#include "platform/motion/tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/motion/tween_record.h"
#include "platform/motion/tween_system.h"
#include "platform/scene/log.h"

namespace engine {

Tween& Tween::SetEase(Ease ease) {
  if (TweenRecord* record = system_ ? system_->Find(id_) : nullptr) record->ease = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  TweenRecord* record = system_ ? system_->Find(id_) : nullptr;
  if (!record || record->phase != TweenPhase::Waiting) return *this;
  if (!(std::isfinite(seconds) && seconds >= 0.0f)) {
    log::Warning("Tween delay " + std::to_string(seconds) +
                 " is not a usable number of seconds; using 0");
    seconds = 0.0f;
  }
  record->delay = seconds;
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  if (TweenRecord* record = system_ ? system_->Find(id_) : nullptr) {
    // The count is normalised: -5 is stored as -1, 0 becomes 1 and 3 stays 3.
    record->loops = count < 0 ? kEndlessLoops : std::max(count, 1);
    record->loopType = type;
  }
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (TweenRecord* record = system_ ? system_->Find(id_) : nullptr) {
    // Replaces any earlier callback.
    record->onComplete = std::move(callback);
  }
  return *this;
}

Tween& Tween::OnLoop(std::function<void()> callback) {
  if (TweenRecord* record = system_ ? system_->Find(id_) : nullptr) {
    // The step calls a copy of this callback, so it may replace itself here while it runs.
    record->onLoop = std::move(callback);
  }
  return *this;
}

bool Tween::IsActive() const { return system_ && system_->IsActive(id_); }

void Tween::Kill(KillMode mode) {
  if (system_) system_->Kill(id_, mode);
}

}  // namespace engine
