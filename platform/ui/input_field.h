#pragma once
// An editable text. A tap opens the on-screen keyboard (the TextKeyboard service) on the
// current text; while it is up the text follows the typing (ValueChanged on each real change),
// and when it closes EndEdit reports the final text. Cancelling puts back the text the edit
// started from. Without a keyboard service a tap logs once and does nothing.

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "platform/input/text_keyboard.h"
#include "platform/scene/event.h"
#include "platform/scene/ref.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace engine {

class InputField : public Selectable {
 public:
  const std::string& GetText() const { return _text; }
  // Cut to the character limit; ValueChanged fires only on a real change.
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  int CharacterLimit() const { return _characterLimit; }  // code points; 0 for none
  void SetCharacterLimit(int limit);
  const glm::vec4& TextColor() const { return _textColor; }
  void SetTextColor(const glm::vec4& color);
  bool IsEditing() const { return session_ != nullptr; }

  KeyboardType keyboardType = KeyboardType::Default;
  bool multiline = false;
  bool secure = false;
  std::string placeholder;
  Ref<Text> textComponent;  // shows the text in the text colour

  Event<const std::string&> ValueChanged;
  Event<const std::string&> EndEdit;

  void Describe(auto& fields) {
    DescribeSelectable(fields);
    fields.Field("_text", _text);
    fields.Field("_characterLimit", _characterLimit);
    fields.Field("_textColor", _textColor);
    fields.Field("_keyboardType", keyboardType);
    fields.Field("_multiline", multiline);
    fields.Field("_secure", secure);
    fields.Field("_placeholder", placeholder);
    fields.Field("_textComponent", textComponent);
  }

 protected:
  void Awake() override;
  // Follows the keyboard once per frame.
  void Update() override;
  void OnDisable() override;
  void OnClick(const UiPointer&) override { BeginEdit(); }

 private:
  void BeginEdit();
  void Show();

  std::string _text;
  int _characterLimit = 0;
  glm::vec4 _textColor{0.0f, 0.0f, 0.0f, 1.0f};
  std::shared_ptr<KeyboardSession> session_;
  bool reportedNoKeyboard_ = false;
};

}  // namespace engine
