/*
 * Keeps the field's text, its shown copy and the keyboard session in step. Every new text goes
 * through SetTextWithoutNotify, which cuts it and redraws it; SetText adds the change event.
 * BeginEdit opens a session, Update copies its text each frame, and closing or disabling drops it.
 */
#include "platform/ui/input_field.h"

#include "platform/input/utf8_limit.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"

namespace engine {

void InputField::Awake() {
  _text = std::string(LimitCodePoints(_text, _characterLimit));
  Show();
}

void InputField::SetText(std::string text) {
  const std::string before = _text;
  SetTextWithoutNotify(std::move(text));
  if (_text != before) ValueChanged.Invoke(_text);
}

void InputField::SetTextWithoutNotify(std::string text) {
  // Only the byte length of the limited view is used, so that view has to be a prefix of the text.
  text.resize(LimitCodePoints(text, _characterLimit).size());
  _text = std::move(text);
  Show();
}

void InputField::SetCharacterLimit(int limit) {
  _characterLimit = limit < 0 ? 0 : limit;
  SetText(_text);
}

void InputField::SetTextColor(const glm::vec4& color) {
  _textColor = color;
  Show();
}

void InputField::BeginEdit() {
  if (session_) return;
  auto* keyboard = GetScene().Services().Find<TextKeyboard>();
  if (!keyboard) {
    if (!reportedNoKeyboard_) log::Warning("InputField: no text keyboard on this host; the field cannot be edited", Object().Name());
    reportedNoKeyboard_ = true;
    return;
  }
  KeyboardRequest request;
  request.text = _text;
  request.type = keyboardType;
  request.multiline = multiline;
  request.secure = secure;
  request.placeholder = placeholder;
  request.characterLimit = _characterLimit;
  session_ = keyboard->Open(request);
}

void InputField::Update() {
  if (!session_) return;
  // Held while raising: a listener may disable this field, which drops the session.
  const std::shared_ptr<KeyboardSession> session = session_;
  // Read before the Active check, so the text left by a closing keyboard still arrives before
  // EndEdit.
  SetText(session->Text());
  if (session->Active() || session_ != session) return;
  // Cleared first, so an EndEdit listener sees IsEditing as false.
  session_.reset();
  EndEdit.Invoke(_text);
}

void InputField::OnDisable() {
  if (!session_) return;
  session_->Close();
  session_.reset();
}

void InputField::Show() {
  if (Text* shown = textComponent.Get()) {
    shown->text = _text;
    shown->color = _textColor;
  }
}

}  // namespace engine
