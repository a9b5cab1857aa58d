/*
 * Turns forwarded typing into edits of one current session. DesktopKeyboard passes each call to
 * the session it opened last, and the session ignores edits once its status has left Visible.
 * Callers share ownership, so a finished session can still be read after another replaces it.
 */
#include "platform/input/desktop_keyboard.h"

#include <string>

#include "platform/input/utf8_limit.h"

namespace engine {

class DesktopKeyboard::Session final : public KeyboardSession {
 public:
  explicit Session(const KeyboardRequest& request)
      : request_(request), text_(LimitCodePoints(request.text, request.characterLimit)), initial_(text_) {}

  KeyboardStatus Status() const override { return status_; }
  const std::string& Text() const override { return text_; }
  void Close() override { Finish(KeyboardStatus::LostFocus); }

  void Type(std::string_view utf8) {
    if (!Active()) return;
    text_ += utf8;
    // The limited view is a prefix, so its size is the cut: with a limit of 3, "ab" plus "cd"
    // becomes "abc".
    text_.resize(LimitCodePoints(text_, request_.characterLimit).size());
  }
  void Backspace() {
    if (!Active() || text_.empty()) return;
    // Steps back over continuation bytes to remove a whole code point: for a two-byte letter after
    // "a", end goes from 2 to 1 and "a" remains.
    size_t end = text_.size() - 1;
    while (end > 0 && IsUtf8Continuation(text_[end])) --end;
    text_.resize(end);
  }
  void Enter() {
    if (request_.multiline) {
      Type("\n");
    } else {
      Finish(KeyboardStatus::Done);
    }
  }
  void Finish(KeyboardStatus status) {
    if (!Active()) return;
    status_ = status;
    if (status == KeyboardStatus::Canceled) text_ = initial_;
  }

 private:
  KeyboardRequest request_;
  std::string text_;
  // Must stay declared after text_, which its initializer copies; cancelling therefore restores
  // the opening text already cut to the limit.
  std::string initial_;
  KeyboardStatus status_ = KeyboardStatus::Visible;
};

DesktopKeyboard::DesktopKeyboard() = default;
DesktopKeyboard::~DesktopKeyboard() = default;

std::shared_ptr<KeyboardSession> DesktopKeyboard::Open(const KeyboardRequest& request) {
  if (!available_) return nullptr;
  if (open_) open_->Finish(KeyboardStatus::LostFocus);
  open_ = std::make_shared<Session>(request);
  return open_;
}

bool DesktopKeyboard::HasOpenSession() const { return open_ && open_->Active(); }

void DesktopKeyboard::TypeText(std::string_view utf8) {
  if (open_) open_->Type(utf8);
}
void DesktopKeyboard::Backspace() {
  if (open_) open_->Backspace();
}
void DesktopKeyboard::PressEnter() {
  if (open_) open_->Enter();
}
void DesktopKeyboard::PressEscape() {
  if (open_) open_->Finish(KeyboardStatus::Canceled);
}
void DesktopKeyboard::LoseFocus() {
  if (open_) open_->Finish(KeyboardStatus::LostFocus);
}

}  // namespace engine
