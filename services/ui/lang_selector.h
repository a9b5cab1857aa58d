#pragma once
// One entry of the settings window's language page: the language's flag on a button that
// switches the game to that language.

#include <functional>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace Orvane::Velmora {

class LangSelector : public engine::Component {
 public:
  engine::Ref<engine::Button> bLang;
  engine::Ref<engine::Image> icon;

  const std::string& Lang() const { return _lang; }
  // Makes this entry the one for `lang`, replacing whatever it was before; a tap sets the
  // language and then runs `onChoose` (when given).
  void Init(const std::string& lang, std::function<void()> onChoose = {});

  void Describe(auto& fields) {
    fields.Field("bLang", bLang);
    fields.Field("icon", icon);
    fields.Field("_lang", _lang);
  }

 private:
  void Choose(const std::function<void()>& onChoose);

  std::string _lang;
};

}  // namespace Orvane::Velmora
