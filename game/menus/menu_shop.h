#pragma once
// The character shop, over the home screen: one entry button per catalogue entry, built each time
// the shop is shown and destroyed when it is hidden, stacked in a scrolling list. An owned
// character is taken with one tap; a rewarded one is unlocked by watching a rewarded ad, and owned
// from then on. Taking a character closes the shop and swaps the player's character at once.
//
// An entry is owned when its character was ever taken (the saved list of the state machine) or
// when it is not a rewarded entry: every other character is there from the start.

#include <string>
#include <vector>

#include "game/core/character_type.h"
#include "game/menus/a_menu.h"
#include "platform/data/asset.h"
#include "platform/data/template.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_layout.h"

namespace Orvane {

class MenuShop : public AMenu {
 public:
  // One catalogue entry.
  struct ShopItem {
    CharacterType Character = CharacterType::Ririze;
    std::string Sprite;       // the picture's resource path
    std::string Description;  // translation key
    std::string Title;        // translation key
    bool isReward = false;    // unlocked by watching a rewarded ad

    void Describe(auto& fields) {
      fields.Field("Character", Character);
      fields.Field("Sprite", Sprite);
      fields.Field("Description", Description);
      fields.Field("Title", Title);
      fields.Field("isReward", isReward);
    }
  };

  // Space between two entries and above the first, in reference pixels.
  static constexpr float ENTRY_SPACING = 24.0f;

  void Display() override;
  void Hide() override;

  bool IsOwned(const ShopItem& item) const;
  const std::vector<ShopItem>& Items() const { return _allItems; }
  // The entry buttons shown now, in catalogue order.
  const std::vector<engine::Ref<engine::SceneObject>>& CurrentButtons() const { return _currentButton; }
  engine::Button* backButton() const { return _buttonBack.Get(); }

  void Describe(auto& fields) {
    fields.Field("_buttonBack", _buttonBack);
    fields.Field("_buttonTemplate", _buttonTemplate);
    fields.Field("_contentButtonBuy", _contentButtonBuy);
    fields.Field("_allItems", _allItems);
  }

 protected:
  // The back button presses the shop's own back button.
  void Awake() override;
  void Start() override;

 private:
  // Puts an entry below the ones before it and makes the list tall enough to scroll to it.
  void StackEntry(engine::SceneObject& entry, int index);

  engine::Ref<engine::Button> _buttonBack;
  engine::Asset<engine::Template> _buttonTemplate;
  engine::Ref<engine::RectLayout> _contentButtonBuy;
  std::vector<ShopItem> _allItems;
  std::vector<engine::Ref<engine::SceneObject>> _currentButton;
};

}  // namespace Orvane
