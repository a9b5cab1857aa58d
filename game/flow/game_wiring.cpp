/*
 * Carries out the state machine's steps on the real player, menus, map and coin counter. The
 * object keeps no state: each call starts from the Game it is given and follows that game's
 * references, or the player singleton, at that moment. A reference that resolves to nothing makes
 * the step do nothing, or answer with false, "none" or an empty list, so a scene lacking some of
 * these parts can still change state.
 */
#include "game/flow/game_wiring.h"

#include "game/level/door.h"
#include "game/level/map.h"
#include "game/level/power_impacted.h"
#include "game/menus/a_menu.h"
#include "game/menus/coins.h"
#include "game/menus/menu_game.h"
#include "game/menus/menu_home.h"
#include "game/menus/menu_lose.h"
#include "game/menus/menu_win.h"
#include "game/player/character.h"
#include "game/player/player.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"

namespace Orvane {

namespace {

// The one place that pairs a state with its menu. Null stands both for None and for a menu that is
// missing, and callers treat the two alike.
AMenu* MenuOf(const Game& game, Game::States state) {
  switch (state) {
    case Game::States::Home: return game.menuHome.Get();
    case Game::States::Playing: return game.menuGame.Get();
    case Game::States::Lose: return game.menuLose.Get();
    case Game::States::Win: return game.menuWin.Get();
    case Game::States::None: break;
  }
  return nullptr;
}

class Wiring final : public GameFlow {
 public:
  void ChangeCharacter(Game& game, CharacterType type) override {
    if (Player* p = game.player().Get()) p->ChangeCharacter(type);
  }

  void InitCharacter(Game& game) override {
    if (Player* p = game.player().Get()) {
      if (Character* character = p->character.Get()) character->InitCharacter();
    }
  }

  void HideAllMenus(Game& game) override {
    // The states are listed by hand in the order the flow promises. A new state with a menu needs
    // an entry here as well as in MenuOf, or its menu would stay up.
    for (const Game::States state : {Game::States::Home, Game::States::Playing, Game::States::Lose, Game::States::Win}) {
      if (AMenu* menu = MenuOf(game, state)) menu->Hide();
    }
  }

  void DisplayMenu(Game& game, Game::States state) override {
    if (AMenu* menu = MenuOf(game, state)) menu->Display();
  }

  void SetWinMultiplier(Game& game, int multiplier) override {
    if (MenuWin* win = game.menuWin.Get()) win->mult = multiplier;
  }

  void SetWinColour(Game& game, glm::vec4 colour) override {
    if (MenuWin* win = game.menuWin.Get()) win->colorMult = colour;
  }

  void DestroyMap(Game& game) override {
    // Destroys the whole object the Map sits on, not just the component. game.map is not cleared
    // here; TakeMap gives it its next value.
    if (Map* previous = game.map.Get()) game.GetScene().Destroy(previous->Object());
  }

  // Looks for the Map on the copy's root, where ResourcesManager has already required one before
  // handing out the template.
  void TakeMap(Game& game, engine::SceneObject& copy) override { game.map = copy.GetComponent<Map>(); }

  bool LevelReady(const Game& game) const override {
    const Map* level = game.map.Get();
    if (!level) {
      // The loader has already named the map it could not read.
      engine::log::Warning("[Game] there is no level to play: the game stays on the home screen", game.Object().Name());
      return false;
    }
    if (!level->Playable()) {
      // The map has already said what it lacks, when its copy was made.
      engine::log::Warning("[Game] " + level->Object().Name() + " cannot be played: the level does not start",
                           game.Object().Name());
      return false;
    }
    return true;
  }

  std::string MapName(const Game& game) const override {
    const Map* current = game.map.Get();
    return current ? current->Object().Name() : std::string("none");
  }

  void SubscribeObstacles(Game& game) override {
    // Searches from the Game's object, so it reaches the obstacles because the map's copy is
    // placed beneath it.
    for (PowerImpacted* obstacle : game.Object().GetComponentsInChildren<PowerImpacted>()) obstacle->InitObstacle();
  }

  std::vector<Power_e> DoorPowers(const Game& game) const override {
    std::vector<Power_e> powers;
    if (const Map* current = game.map.Get()) {
      // Walks the scene rather than Map::doors, because a door leaves that list once passed. Two
      // doors with the same power give two entries; dropping repeats is left to the caller.
      for (const Door* door : current->Object().GetComponentsInChildren<Door>()) powers.push_back(door->Power());
    }
    return powers;
  }

  void CoinsChanged(Game& game, int value, bool add) override {
    // Only announces the change to the counter's listeners; the balance itself is not touched
    // here.
    if (Coins* counter = game.coins.Get()) counter->onCoinsValueChanged().Invoke(value, add);
  }
};

}  // namespace

GameFlow& GameWiring() {
  // A function static lasts until the process ends, which meets InstallGameFlow's demand that the
  // flow outlive every game.
  static Wiring wiring;
  return wiring;
}

}  // namespace Orvane
