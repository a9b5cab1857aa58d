/*
 * Turns one host input into calls on the engine's keyboard, pointer input, scene or quit request,
 * chosen by its kind.
 */
#include "platform/app/host_input.h"

#include "platform/app/engine.h"

namespace engine {

void ApplyHostInput(Engine& engine, const HostInput& input) {
  // The tap comes before the switch, so it sees the input before anything has changed because of
  // it.
  if (const auto& tap = engine.HostInputTap()) tap(input);
  DesktopKeyboard& keyboard = engine.Keyboard();
  switch (input.kind) {
    case HostInput::Kind::Pointer: engine.Input().Push(input.pointer); break;
    case HostInput::Kind::Wheel: engine.Input().PushWheel(input.wheel); break;
    case HostInput::Kind::BackKey:
      // The first taker wins: with both a text session and a back listener, one press ends only
      // the session.
      if (keyboard.HasOpenSession()) {
        keyboard.PressEscape();
      } else if (engine.Input().Back().HasListener()) {
        engine.Input().Back().Press();
      } else {
        engine.RequestQuit();
      }
      break;
    case HostInput::Kind::Text: keyboard.TypeText(input.text); break;
    case HostInput::Kind::Enter: keyboard.PressEnter(); break;
    case HostInput::Kind::Backspace: keyboard.Backspace(); break;
    case HostInput::Kind::FocusLost:
      keyboard.LoseFocus();
      engine.GetScene().SendApplicationPause(true);
      break;
    case HostInput::Kind::FocusGained: engine.GetScene().SendApplicationPause(false); break;
    case HostInput::Kind::Close: engine.RequestQuit(); break;
  }
}

}  // namespace engine
