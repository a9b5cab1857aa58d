/*
 * Builds the shop's list from the catalogue in Display and tears it down in Hide. _currentButton
 * holds the entries in between, and its size gives the position of the next one, so each Display
 * needs a Hide before the following one.
 */
#include "game/menus/menu_shop.h"

#include <algorithm>

#include "game/core/game.h"
#include "game/menus/button_shop.h"
#include "platform/data/instantiate.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"

namespace Orvane {

void MenuShop::Awake() {
  AMenu::Awake();
  AnswerBackWith(_buttonBack);
}

void MenuShop::Start() {
  if (engine::Button* back = _buttonBack.Get()) back->Clicked.Add(*this, [this] { Hide(); });
}

bool MenuShop::IsOwned(const ShopItem& item) const {
  if (!item.isReward) return true;
  // Without a game no unlock list can be read, so a rewarded entry counts as locked.
  const Game* g = game().Get();
  return g && std::find(g->UnlockCharacterType.begin(), g->UnlockCharacterType.end(), item.Character) !=
                  g->UnlockCharacterType.end();
}

void MenuShop::Display() {
  AMenu::Display();
  const engine::Template* source = _buttonTemplate.Get();
  engine::RectLayout* content = _contentButtonBuy.Get();
  if (!source || !content) {
    engine::log::Error("[MenuShop] no entry template or list to put the entries in: the shop is empty", Object().Name());
    return;
  }
  for (const ShopItem& item : _allItems) {
    engine::SceneObject& entry = engine::Instantiate(GetScene(), *source, &content->Object());
    if (ButtonShop* button = entry.GetComponent<ButtonShop>()) {
      button->InitButton(item.Sprite, IsOwned(item), item.Character, item.Description, item.Title, item.isReward);
    }
    // The size is taken before the entry is added, so the first one gets index 0.
    StackEntry(entry, static_cast<int>(_currentButton.size()));
    _currentButton.push_back(entry);
  }
}

void MenuShop::StackEntry(engine::SceneObject& entry, int index) {
  engine::RectLayout* layout = entry.GetComponent<engine::RectLayout>();
  engine::RectLayout* content = _contentButtonBuy.Get();
  if (!layout || !content) return;
  // For entries 200 high the pitch is 224: the first sits at y -24, the second at -248, and the
  // list is then 24 + 2 * 224 = 472 high.
  const float pitch = layout->sizeDelta.y + ENTRY_SPACING;
  layout->anchoredPosition.y = -(ENTRY_SPACING + pitch * static_cast<float>(index));
  content->sizeDelta.y = ENTRY_SPACING + pitch * static_cast<float>(index + 1);
}

void MenuShop::Hide() {
  for (const engine::Ref<engine::SceneObject>& entry : _currentButton) {
    // An entry may already be gone, so its reference is tested before it is destroyed.
    if (engine::SceneObject* object = entry.Get()) GetScene().Destroy(*object);
  }
  _currentButton.clear();
  AMenu::Hide();
}

}  // namespace Orvane
