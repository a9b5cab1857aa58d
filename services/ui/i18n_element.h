#pragma once
// A translated text: the text its label holds when it is created is its key, and the label
// shows the key's translation from then on, following every change of language.

#include <string>

#include "platform/scene/ref.h"
#include "services/core/base_manager.h"

namespace engine {
class Text;
class WorldText;
}  // namespace engine

namespace Orvane::Velmora {

class I18nElement : public BaseManager {
 public:
  const std::string& Key() const { return _key; }
  void UpdateText();

  void Describe(auto&) {}

 protected:
  void Awake() override;
  void OnTeardownNotQuitting() override;

 private:
  std::string _key;
  bool usingTextMesh = false;
  engine::Ref<engine::Text> _text;
  engine::Ref<engine::WorldText> _textMesh;
};

}  // namespace Orvane::Velmora
