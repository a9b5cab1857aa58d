#pragma once
// The on-screen text keyboard, as the UI's input fields use it. Phones show their system
// keyboard; the desktop host feeds typed text into DesktopKeyboard. Callers poll the session
// each frame: while it is Visible its text follows the typing; Done keeps the final text,
// Canceled puts the text back to what the session opened with.

#include <memory>
#include <string>

#include "platform/data/enum_range.h"

namespace engine {

enum class KeyboardType { Default, Ascii, Numbers, Decimal, Url, Email, Phone };
constexpr EnumRange FieldRange(KeyboardType) { return EnumRange::Values(0, 6); }
enum class KeyboardStatus { Visible, Done, Canceled, LostFocus };

struct KeyboardRequest {
  std::string text;  // shown when the keyboard opens
  KeyboardType type = KeyboardType::Default;
  bool autocorrection = true;
  bool multiline = false;  // Enter adds a line instead of finishing
  bool secure = false;     // the typed text is masked
  bool alert = false;      // the platform's alert styling, where it has one
  std::string placeholder;
  int characterLimit = 0;  // in characters (code points); 0 for none
};

class KeyboardSession {
 public:
  virtual ~KeyboardSession() = default;
  bool Active() const { return Status() == KeyboardStatus::Visible; }
  virtual KeyboardStatus Status() const = 0;
  virtual const std::string& Text() const = 0;
  // Hides the keyboard from the caller's side (the field went away); the status becomes
  // LostFocus and the text stays as typed.
  virtual void Close() = 0;
};

class TextKeyboard {
 public:
  virtual ~TextKeyboard() = default;
  // Null when no keyboard can be shown (no text input on this host). Opening a new session
  // ends the previous one with LostFocus: there is one keyboard.
  virtual std::shared_ptr<KeyboardSession> Open(const KeyboardRequest& request) = 0;
};

}  // namespace engine
