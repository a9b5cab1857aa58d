#pragma once
// The keyboard port of desktop and headless hosts: the host forwards typed text (UTF-8) and
// Backspace, Enter and Escape while a session is open; tests drive it the same way.
// Supports: character limits, multiline Enter, cancel restoring the text. Does not filter by
// keyboard type, and has no autocorrection or placeholder display (the UI draws those).

#include <memory>
#include <string_view>

#include "platform/input/text_keyboard.h"

namespace engine {

class DesktopKeyboard final : public TextKeyboard {
 public:
  DesktopKeyboard();
  ~DesktopKeyboard() override;

  std::shared_ptr<KeyboardSession> Open(const KeyboardRequest& request) override;

  // A host without text input turns this off; Open then returns null.
  void SetAvailable(bool available) { available_ = available; }
  bool HasOpenSession() const;

  void TypeText(std::string_view utf8);
  void Backspace();
  void PressEnter();
  void PressEscape();
  // The window lost focus: the session ends keeping its text.
  void LoseFocus();

 private:
  class Session;
  std::shared_ptr<Session> open_;
  bool available_ = true;
};

}  // namespace engine
