#pragma once
// One entry of the character shop: the character's picture, title and description, and the
// action button. An owned entry takes its character; a locked one offers a rewarded ad that
// unlocks and takes it.

#include <string>

#include "game/core/character_type.h"
#include "game/core/ov_behaviour.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Orvane {

class ButtonShop : public OVBehaviour {
 public:
  // `sprite` is a picture's resource path; `des` and `title` are translation keys.
  void InitButton(const std::string& sprite, bool Owner, CharacterType c, const std::string& des,
                  const std::string& title, bool isReward = false);

  CharacterType type() const { return _type; }
  engine::Button* buyButton() const { return _buyButton.Get(); }
  // Whether the entry shows the ad marker: it is locked.
  bool ShowsReward() const;

  void Describe(auto& fields) {
    fields.Field("_textPrice", _textPrice);
    fields.Field("_textDescription", _textDescription);
    fields.Field("_textTitle", _textTitle);
    fields.Field("_imageObj", _imageObj);
    fields.Field("_buyButton", _buyButton);
    fields.Field("_reward", _reward);
  }

 private:
  void CloseStore(CharacterType c);
  void UnlockByRewardedAd();

  engine::Ref<engine::Text> _textPrice;
  engine::Ref<engine::Text> _textDescription;
  engine::Ref<engine::Text> _textTitle;
  engine::Ref<engine::Image> _imageObj;
  engine::Ref<engine::Button> _buyButton;
  engine::Ref<engine::SceneObject> _reward;
  CharacterType _type = CharacterType::Ririze;
};

}  // namespace Orvane
