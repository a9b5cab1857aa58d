#pragma once
// Turns what the window system reports about the mouse and touch fingers into the engine's
// pointer events, in the UI's screen space: reference pixels, origin at the bottom left, y up.
// The mouse is pointer 0 and only counts while its left button is held; each finger gets the
// lowest free id from 1 for as long as it touches.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/pointer_event.h"

namespace engine {

// One report, as the window system gives it.
struct WindowTouch {
  enum class Source { Mouse, Finger };
  Source source = Source::Mouse;
  PointerPhase phase = PointerPhase::Down;
  int64_t finger = 0;  // the window system's id for a finger; unused for the mouse
  // The mouse in window points from the top left; a finger in fractions (0..1) of the window.
  glm::vec2 position{0.0f};
  // A mouse report the system made up from a finger (or the reverse); the original is used.
  bool synthesized = false;
};

// Window points and drawable pixels differ on high-DPI screens.
struct WindowMetrics {
  glm::ivec2 windowSize{1};
  glm::ivec2 drawableSize{1};
};

class PointerTranslator {
 public:
  // Nothing for reports that are no pointer event: made-up ones, moves and lifts of a pointer
  // that is not down.
  std::optional<PointerEvent> Translate(const WindowTouch& touch, const WindowMetrics& metrics);
  // Where the mouse is, held or not (a wheel turns without a press): `windowPoints` from the
  // window's top left.
  static glm::vec2 MouseAt(glm::vec2 windowPoints, const WindowMetrics& metrics);
  // Every pointer still down, cancelled (the window lost focus and will not hear the lifts).
  std::vector<PointerEvent> CancelAll();

 private:
  struct Held {
    int id = 0;
    glm::vec2 position{0.0f};
  };
  std::optional<Held> mouse_;
  std::map<int64_t, Held> fingers_;
};

}  // namespace engine
