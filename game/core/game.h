#pragma once
// The game's state machine: home screen, a level in play, a lost level, a won level. Each change
// shows one of the four main menus, replaces the map and the character where a level (re)starts,
// reports the level's start and end to the services root and advances the saved level on a win.
// It also holds the progression in memory: power levels, the characters taken, the chosen one.
//
// The state is read with state() and changed with SetState(value); setting the state it already
// has does nothing at all. map, multiLose and onStateChange are plain public fields.
//
// This folder knows the menus, the player and the map only by name: what a step does to them
// goes through the flow (game_flow.h), and the references below are resolved and followed by
// game/flow, which also describes this component's fields to the templates.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/character_type.h"
#include "game/core/level_power.h"
#include "game/core/ov_behaviour.h"
#include "game/core/power.h"
#include "platform/scene/event.h"
#include "platform/scene/ref.h"

namespace Orvane {

class Map;
class MenuHome;
class MenuGame;
class MenuLose;
class MenuWin;
class Coins;
class EndManager;

class Game : public OVBehaviour {
 public:
  static constexpr int kExecutionOrder = -2;

  enum class States : int32_t { None = 0, Home = 1, Playing = 2, Lose = 3, Win = 4 };
  using StateEvent = engine::Event<States>;

  // Upgrade level of each power that can be upgraded; the editor's list until a saved one exists.
  std::vector<LevelPower> AllPowerLevel;
  // Every character taken, in the order taken, duplicates kept.
  std::vector<CharacterType> UnlockCharacterType;

  // Raised with the new state on every change.
  StateEvent onStateChange;

  engine::Ref<MenuHome> menuHome;
  engine::Ref<MenuGame> menuGame;
  engine::Ref<MenuLose> menuLose;
  engine::Ref<MenuWin> menuWin;
  // Set by the end manager itself when it is created.
  engine::Ref<EndManager> endManager;
  engine::Ref<Coins> coins;

  // The level instance in play; null before the first Reset.
  engine::Ref<Map> map;
  // Losses since the last win or skip.
  int multiLose = 0;

  States state() const { return _state; }
  void SetState(States value);

  // Distinct powers of the current map's doors that have an upgrade entry, in order of first
  // appearance; filled by SetMapPower.
  const std::vector<Power_e>& PowerMap() const { return _powerMap; }

  // The player takes `c`; it joins UnlockCharacterType (again if already there) and is saved.
  void ChangeCharacterType(CharacterType c);
  void AddIndexUnlock();
  // 0 for a power without an entry in AllPowerLevel.
  int GetPowerLevel(Power_e p) const;
  // Destroys the previous map, gives the player the chosen character, places a fresh copy of the
  // current level's map under this object and clears every running tween.
  void Reset();
  // Subscribes the map's obstacles to the current character; runs after Reset replaced it.
  void SetMap();
  void SetMapPower();

  // A line in the log for a player's bug report: "[Game] level 3 won on map Map2"; `outcome`
  // is started, won, lost or skipped. A win's line waits for the saved level advance (OnWin).
  void LogLevelOutcome(std::string_view outcome) const;
  std::string LevelOutcomeLine(std::string_view outcome) const;

  int currentIndexUnlock() const { return _currentIndexUnlock; }
  CharacterType currentCharacterType() const { return _currentCharacterType; }

  // Defined in game/flow, where the menu types are complete, for the engine's field visitors.
  template <class Fields>
  void Describe(Fields& fields);

 protected:
  void Awake() override;
  void Start() override;

 private:
  void HideAllMenus();
  void OnHome();
  void OnPlaying();
  void OnLose();
  void OnWin();

  int _currentIndexUnlock = 0;
  std::vector<Power_e> _powerMap;
  CharacterType _currentCharacterType = CharacterType::Ririze;
  States _state = States::None;
};

}  // namespace Orvane
