/*
 * Keeps a record of each pointer that is down and turns reports into events through it. A position
 * is scaled to drawable pixels, then taken through the letterbox to reference pixels. A down makes
 * the record, a move refreshes its position, and a lift or cancel removes it; CancelAll, which has
 * no report to go by, sends the last recorded positions.
 */
#include "platform/window/pointer_translator.h"

#include <set>

#include <glm/common.hpp>

#include "platform/window/letterbox.h"

namespace engine {
namespace {

// On a drawable 2000 wide, a finger at 0.5 lands at 1000, and so does a mouse at 400 in a window
// of 800 points: 400 * 2000 / 800. The lower bound of 1 avoids dividing by zero for an empty
// window.
glm::vec2 ToDrawable(const WindowTouch& touch, const WindowMetrics& metrics) {
  const glm::vec2 drawable(metrics.drawableSize);
  if (touch.source == WindowTouch::Source::Finger) return touch.position * drawable;
  return touch.position * drawable / glm::max(glm::vec2(metrics.windowSize), glm::vec2(1.0f));
}

}  // namespace

glm::vec2 PointerTranslator::MouseAt(glm::vec2 windowPoints, const WindowMetrics& metrics) {
  // The source defaults to Mouse, so ToDrawable reads the position as window points.
  WindowTouch mouse;
  mouse.position = windowPoints;
  const Viewport viewport = Letterbox(metrics.drawableSize.x, metrics.drawableSize.y);
  return ToReference(viewport, metrics.drawableSize.y, ToDrawable(mouse, metrics));
}

std::optional<PointerEvent> PointerTranslator::Translate(const WindowTouch& touch, const WindowMetrics& metrics) {
  if (touch.synthesized) return std::nullopt;
  const Viewport viewport = Letterbox(metrics.drawableSize.x, metrics.drawableSize.y);
  const glm::vec2 position = ToReference(viewport, metrics.drawableSize.y, ToDrawable(touch, metrics));
  const bool mouse = touch.source == WindowTouch::Source::Mouse;
  // A copy, so the id is still at hand for the event once forget() has dropped the record.
  std::optional<Held> held;
  if (mouse) {
    held = mouse_;
  } else if (const auto found = fingers_.find(touch.finger); found != fingers_.end()) {
    held = found->second;
  }
  const auto forget = [&] {
    if (mouse) {
      mouse_.reset();
    } else {
      fingers_.erase(touch.finger);
    }
  };

  switch (touch.phase) {
    case PointerPhase::Down: {
      // A second down without the lift between (a lost event) starts the press over.
      if (held) forget();
      Held pressed{0, position};
      if (!mouse) {
        std::set<int> used;
        for (const auto& [finger, other] : fingers_) used.insert(other.id);
        // With ids 1 and 3 held, a new finger gets 2.
        pressed.id = 1;
        while (used.count(pressed.id)) ++pressed.id;
        fingers_[touch.finger] = pressed;
      } else {
        mouse_ = pressed;
      }
      return PointerEvent{pressed.id, PointerPhase::Down, position};
    }
    case PointerPhase::Move:
      if (!held) return std::nullopt;
      if (mouse) {
        mouse_->position = position;
      } else {
        fingers_[touch.finger].position = position;
      }
      return PointerEvent{held->id, PointerPhase::Move, position};
    case PointerPhase::Up:
    case PointerPhase::Cancel:
      if (!held) return std::nullopt;
      forget();
      return PointerEvent{held->id, touch.phase, position};
  }
  return std::nullopt;
}

std::vector<PointerEvent> PointerTranslator::CancelAll() {
  std::vector<PointerEvent> cancelled;
  if (mouse_) cancelled.push_back({mouse_->id, PointerPhase::Cancel, mouse_->position});
  for (const auto& [finger, held] : fingers_) cancelled.push_back({held.id, PointerPhase::Cancel, held.position});
  mouse_.reset();
  fingers_.clear();
  return cancelled;
}

}  // namespace engine
