#include "platform/input/pan_gesture_recognizer.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace engine {

void PanGestureRecognizer::OnPointer(const PointerEvent& event) {
  switch (event.phase) {
    case PointerPhase::Down: return Down(event);
    case PointerPhase::Move: return Move(event);
    case PointerPhase::Up: return Lift(event, false);
    case PointerPhase::Cancel: return Lift(event, true);
  }
}

void PanGestureRecognizer::Down(const PointerEvent& event) {
  const auto known = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == event.pointerId; });
  if (known != touches_.end()) return;  // a repeated Down from the host; keep the first
  const glm::vec2 before = focus_;
  touches_.push_back({event.pointerId, event.position});
  focus_ = MeanPosition();
  if (finished_) return;
  if (TouchCount() > maxTouches) {
    if (Tracking()) {
      Enter(GestureState::Ended);
    } else {
      Enter(GestureState::Failed);
    }
    finished_ = true;
    return;
  }
  if (Tracking()) {
    // Another finger moves the mean: shift the start with it so the translation does not jump.
    start_ += focus_ - before;
    return;
  }
  start_ = focus_;
  if (TouchCount() >= minTouches && threshold <= 0.0f) Enter(GestureState::Began);
}

void PanGestureRecognizer::Move(const PointerEvent& event) {
  const auto touch = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == event.pointerId; });
  if (touch == touches_.end() || touch->position == event.position) return;
  touch->position = event.position;
  focus_ = MeanPosition();
  if (finished_) return;
  if (Tracking()) {
    Enter(GestureState::Changed);
  } else if (TouchCount() >= minTouches && glm::length(focus_ - start_) >= threshold) {
    Enter(GestureState::Began);
  }
}

void PanGestureRecognizer::Lift(const PointerEvent& event, bool cancelled) {
  const auto touch = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == event.pointerId; });
  if (touch == touches_.end()) return;
  const glm::vec2 before = focus_;
  touches_.erase(touch);
  if (!touches_.empty()) focus_ = MeanPosition();  // the last finger's place stays the focus
  if (!finished_) {
    if (Tracking()) {
      if (cancelled) {
        Enter(GestureState::Cancelled);
        finished_ = true;
      } else if (TouchCount() < minTouches) {
        Enter(GestureState::Ended);
        finished_ = true;
      } else {
        start_ += focus_ - before;
      }
    } else if (TouchCount() < minTouches) {
      // Lifted before travelling the threshold: this touch was no pan. The state only leaves
      // Possible when a touch had been counted, so a stray Up reports nothing.
      Enter(GestureState::Failed);
      finished_ = true;
    }
  }
  if (touches_.empty()) {
    finished_ = false;
    state_ = GestureState::Possible;
  }
}

glm::vec2 PanGestureRecognizer::MeanPosition() const {
  glm::vec2 sum{0.0f};
  for (const Touch& touch : touches_) sum += touch.position;
  return sum / static_cast<float>(touches_.size());
}

void PanGestureRecognizer::Enter(GestureState state) {
  state_ = state;
  StateUpdated.Invoke(*this);
}

}  // namespace engine
