/*
 * Registers the menu component classes with the engine under string names, so that template data
 * naming one of them can be matched to its C++ type; it has to run before such a template is put
 * to use.
 */
#include "game/menus/game_menus_components.h"

#include "game/menus/button_shop.h"
#include "game/menus/coins.h"
#include "game/menus/game_hud.h"
#include "game/menus/gesture_hand.h"
#include "game/menus/menu_game.h"
#include "game/menus/menu_home.h"
#include "game/menus/menu_lose.h"
#include "game/menus/menu_shop.h"
#include "game/menus/menu_upgrade.h"
#include "game/menus/menu_win.h"
#include "game/menus/power_overlay.h"
#include "game/menus/quit_question.h"
#include "game/menus/win_celebration.h"
#include "platform/data/component_types.h"

namespace Orvane {

void RegisterGameMenusComponents() {
  // The string is the key and the type argument the class behind it. Renaming a class leaves the
  // string free to stay as it is, while changing the string breaks the templates that still use
  // the old one.
  engine::ComponentTypes::Register<AMenu>("AMenu");
  engine::ComponentTypes::Register<MenuHome>("MenuHome");
  engine::ComponentTypes::Register<MenuGame>("MenuGame");
  engine::ComponentTypes::Register<MenuLose>("MenuLose");
  engine::ComponentTypes::Register<MenuWin>("MenuWin");
  engine::ComponentTypes::Register<MenuUpgrade>("MenuUpgrade");
  engine::ComponentTypes::Register<MenuShop>("MenuShop");
  engine::ComponentTypes::Register<ButtonShop>("ButtonShop");
  engine::ComponentTypes::Register<Coins>("Coins");
  engine::ComponentTypes::Register<GameHud>("GameHud");
  engine::ComponentTypes::Register<GestureHand>("GestureHand");
  engine::ComponentTypes::Register<PowerOverlay>("PowerOverlay");
  engine::ComponentTypes::Register<QuitQuestion>("QuitQuestion");
  engine::ComponentTypes::Register<WinCelebration>("WinCelebration");
}

}  // namespace Orvane
