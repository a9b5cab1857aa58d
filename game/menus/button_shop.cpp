/*
 * Fills one shop entry and gives its button one of two behaviours. InitButton stores the character
 * type and, depending on ownership, connects the click to CloseStore, which takes the character at
 * once, or to UnlockByRewardedAd, which takes it only after an earned reward.
 */
#include "game/menus/button_shop.h"

#include "game/core/game.h"
#include "game/menus/menu_ads.h"
#include "game/menus/menu_home.h"
#include "game/menus/menu_shop.h"
#include "game/menus/translate.h"

namespace Orvane {

void ButtonShop::InitButton(const std::string& sprite, bool Owner, CharacterType c, const std::string& des,
                            const std::string& title, bool /*isReward*/) {
  if (engine::Image* image = _imageObj.Get()) image->sprite = sprite;
  _type = c;
  if (engine::Text* text = _textDescription.Get()) text->text = Translate(des, Object());
  if (engine::Text* text = _textTitle.Get()) text->text = Translate(title, Object());
  engine::Button* button = _buyButton.Get();
  engine::Text* price = _textPrice.Get();
  // The price's parent is hidden as a whole, so anything drawn around the text goes with it.
  engine::SceneObject* priceArea = price ? price->Object().Parent() : nullptr;
  if (Owner) {
    if (engine::SceneObject* marker = _reward.Get()) marker->SetActive(false);
    if (priceArea) priceArea->SetActive(false);
    // The handler reads _type when clicked, not now.
    if (button) button->Clicked.Add(*this, [this] { CloseStore(_type); });
  } else {
    if (engine::SceneObject* marker = _reward.Get()) marker->SetActive(true);
    if (price) price->text.clear();
    if (button) button->Clicked.Add(*this, [this] { UnlockByRewardedAd(); });
  }
}

bool ButtonShop::ShowsReward() const {
  // Reads the marker's own switch, so the answer does not change while the shop around it is
  // hidden. An entry without a marker reports false even when locked.
  const engine::SceneObject* marker = _reward.Get();
  return marker && marker->ActiveSelf();
}

void ButtonShop::CloseStore(CharacterType c) {
  if (Game* g = game().Get()) g->ChangeCharacterType(c);
  // The shop is found among this entry's parents, so outside a shop only the character changes.
  if (MenuShop* shop = Object().GetComponentInParent<MenuShop>()) shop->Hide();
}

void ButtonShop::UnlockByRewardedAd() {
  // The ad may answer after the shop was closed and this button destroyed: the callback holds
  // the type by value and reaches the shop and the state machine only through live handles.
  OfferRewarded(*this, [type = _type](bool earned) {
    // An ad that earned nothing leaves the shop open and the character unchanged.
    if (!earned) return;
    Game* g = OVBehaviour::GAME.Get();
    if (!g) return;
    const MenuHome* home = g->menuHome.Get();
    if (MenuShop* shop = home ? home->MenuShop.Get() : nullptr) shop->Hide();
    g->ChangeCharacterType(type);
  });
}

}  // namespace Orvane
