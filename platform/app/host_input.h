#pragma once
// What a player does, as a host hands it to the engine: a pointer, the back key, the text
// keyboard's keys, the window's focus, a request to close. Every host applies it through
// ApplyHostInput, so that the engine's input tap sees each one (a recording writes them down)
// and a replay, applying the same ones at the same frames, gets the same game.
//
// What a run makes for itself (the autoplayer's presses) is not host input: a replay plays
// the autoplayer again.

#include <string>

#include "platform/input/pointer_event.h"

namespace engine {

class Engine;

struct HostInput {
  enum class Kind {
    Pointer,      // `pointer`, in reference pixels
    Wheel,        // `wheel`: the mouse wheel turned, where the mouse is (reference pixels)
    BackKey,      // Escape or the phone's back button: leaves the text field, else the back button, else quits
    Text,         // `text` typed (UTF-8) into the open text field
    Enter,        // in the open text field
    Backspace,    // in the open text field
    FocusLost,    // the application pauses; the open text field ends keeping its text
    FocusGained,  // the application resumes
    Close,        // the window closed: quit after this frame
  };
  Kind kind = Kind::Pointer;
  PointerEvent pointer;
  WheelEvent wheel;
  std::string text;

  static HostInput Of(Kind kind) {
    HostInput input;
    input.kind = kind;
    return input;
  }
  static HostInput Touch(const PointerEvent& pointer) {
    HostInput input;
    input.pointer = pointer;
    return input;
  }
  static HostInput Turned(const WheelEvent& wheel) {
    HostInput input = Of(Kind::Wheel);
    input.wheel = wheel;
    return input;
  }
  static HostInput Typed(std::string text) {
    HostInput input = Of(Kind::Text);
    input.text = std::move(text);
    return input;
  }
};

// Tells the engine's input tap, then does what the input does in the engine's state of now.
void ApplyHostInput(Engine& engine, const HostInput& input);

}  // namespace engine
