/*
 * Drives the level cycle. SetState checks and stores the new state, raises the event and then runs
 * that state's handler, which switches menus and works on the player, map, services and saved
 * progress. Start loads the progress and enters Home, where Reset places the map copy that
 * LevelReady later demands before Playing. Handlers look up each manager when they need it and
 * skip the step when it is absent.
 */
#include "game/core/game.h"

#include <algorithm>
#include <string>

#include "game/core/data_manager.h"
#include "game/core/map.h"
#include "game/core/resources_manager.h"
#include "game/level/door.h"
#include "game/level/power_impacted.h"
#include "game/menus/a_menu.h"
#include "game/menus/coins.h"
#include "game/menus/menu_game.h"
#include "game/menus/menu_home.h"
#include "game/menus/menu_lose.h"
#include "game/menus/menu_win.h"
#include "game/player/character.h"
#include "game/player/player.h"
#include "platform/data/component_types.h"
#include "platform/data/instantiate.h"
#include "platform/motion/tween_system.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "services/core/ov_manager.h"

namespace Orvane {

namespace {

// Takes null so that handlers can pass an unset menu reference straight from Get().
void Show(AMenu* menu) {
  if (menu) menu->Display();
}

void Hide(AMenu* menu) {
  if (menu) menu->Hide();
}

}  // namespace

template <class Fields>
void Game::Describe(Fields& fields) {
  fields.Field("AllPowerLevel", AllPowerLevel);
  fields.Field("menuHome", menuHome);
  fields.Field("menuGame", menuGame);
  fields.Field("menuLose", menuLose);
  fields.Field("menuWin", menuWin);
  fields.Field("coins", coins);
  fields.Operation("Reset", &Game::Reset);
  fields.Operation("SetMap", &Game::SetMap);
  fields.Operation("SetMapPower", &Game::SetMapPower);
  fields.Operation("AddIndexUnlock", &Game::AddIndexUnlock);
}

// The template's body is visible only in this source file, so these three instantiations are what
// other sources link against. Another visitor type needs its own line here.
template void Game::Describe(engine::FieldReader&);
template void Game::Describe(engine::FieldWriter&);
template void Game::Describe(engine::OperationCaller&);

void Game::Awake() {
  OVBehaviour::Awake();
  SetGame(this);
}

void Game::Start() {
  if (DataManager* data = dataManager().Get()) {
    _currentIndexUnlock = data->GetIndexUnlock();
    // The editor's list is replaced only when a readable one is saved; otherwise its levels stay
    // in force.
    if (data->SaveStoneLevelExist()) AllPowerLevel = data->GetLevelPower();
    // Needed before any character is taken: ChangeCharacterType saves this whole list, so starting
    // from an empty one would overwrite the earlier entries.
    if (data->SaveCharacterType()) UnlockCharacterType = data->GetCharacterType();
  } else {
    engine::log::Error("[Game] there is no DataManager: the game starts without saved progress", Object().Name());
  }
  // Comes last, so that the home handler and listeners of onStateChange find the progress already
  // loaded.
  SetState(States::Home);
}

void Game::SetState(States value) {
  if (value == _state) return;
  // Refused before anything changes: the old state stays, no event is raised and the menus are
  // left alone.
  if (value == States::Playing && !LevelReady()) return;
  // Stored before the event, so a listener reading state() gets the new value. If a listener calls
  // SetState itself, that inner change runs to its end first, and then the handler for this call's
  // `value` still runs.
  _state = value;
  onStateChange.Invoke(value);
  switch (value) {
    case States::Home:
      OnHome();
      break;
    case States::Playing:
      OnPlaying();
      break;
    case States::Lose:
      OnLose();
      break;
    case States::Win:
      OnWin();
      break;
    case States::None:
      break;
  }
}

bool Game::LevelReady() const {
  const Map* level = map.Get();
  if (!level) {
    // The loader has already named the map it could not read.
    engine::log::Warning("[Game] there is no level to play: the game stays on the home screen", Object().Name());
    return false;
  }
  if (!level->Playable()) {
    // The map has already said what it lacks, when its copy was made.
    engine::log::Warning("[Game] " + level->Object().Name() + " cannot be played: the level does not start",
                         Object().Name());
    return false;
  }
  return true;
}

void Game::OnHome() {
  // Ririze first, then the chosen character again in Reset: the home screen always rebuilds the
  // character from scratch, whatever was on screen.
  if (Player* p = player().Get()) p->ChangeCharacter(CharacterType::Ririze);
  HideAllMenus();
  Show(menuHome.Get());
  Reset();
}

void Game::OnPlaying() {
  SetMap();
  if (Player* p = player().Get()) {
    if (Character* character = p->character.Get()) character->InitCharacter();
  }
  if (Velmora::OVManager* root = ovManager().Get()) {
    if (DataManager* data = dataManager().Get()) root->OnGameStarted(data->GetLevel());
  }
  LogLevelOutcome("started");
  HideAllMenus();
  Show(menuGame.Get());
}

void Game::OnLose() {
  // Counted before the lose menu is displayed, so the menu can read a total that includes this
  // loss.
  multiLose += 1;
  PlayEffect("Lose");
  LogLevelOutcome("lost");
  if (Velmora::OVManager* root = ovManager().Get()) root->OnGameFinished(false);
  HideAllMenus();
  Show(menuLose.Get());
}

void Game::OnWin() {
  multiLose = 0;
  PlayEffect("Win");
  // The log line reads the saved level, so it must precede NextLevel: winning level 3 logs "level
  // 3 won" and then stores 4.
  LogLevelOutcome("won");
  // Done on a win only; OnLose leaves the last map as it is.
  if (ResourcesManager* resources = resourcesManager().Get()) resources->SetMapLast(nullptr);
  if (Velmora::OVManager* root = ovManager().Get()) root->OnGameFinished(true);
  if (DataManager* data = dataManager().Get()) data->NextLevel();
  HideAllMenus();
  Show(menuWin.Get());
}

// Works without its sources: the level prints as "?" without a DataManager, and the map as "none"
// without a level.
void Game::LogLevelOutcome(std::string_view outcome) const {
  const DataManager* data = dataManager().Get();
  const Map* current = map.Get();
  engine::log::Info("[Game] level " + (data ? std::to_string(data->GetLevel()) : std::string("?")) + " " +
                    std::string(outcome) + " on map " + (current ? current->Object().Name() : std::string("none")));
}

void Game::HideAllMenus() {
  Hide(menuHome.Get());
  Hide(menuGame.Get());
  Hide(menuLose.Get());
  Hide(menuWin.Get());
}

void Game::Reset() {
  if (Map* previous = map.Get()) GetScene().Destroy(previous->Object());
  // Cleared at once, so that if no new map can be obtained below, LevelReady sees null and refuses
  // to start instead of finding the level being removed.
  map = nullptr;
  if (Player* p = player().Get()) p->ChangeCharacter(_currentCharacterType);
  if (ResourcesManager* resources = resourcesManager().Get()) {
    if (auto source = resources->GetMap()) {
      engine::SceneObject& copy = engine::Instantiate(GetScene(), *source, &Object());
      // A template without a Map component at its root leaves this null, and Playing is then
      // refused.
      map = copy.GetComponent<Map>();
    }
  }
  // Stopped where they are: completing them would fire callbacks of the level being left.
  engine::TweenSystem& tweens = engine::TweensOf(GetScene());
  tweens.KillAll(engine::KillMode::Stop);
  tweens.Reset();
}

void Game::SetMap() {
  // The map being replaced this frame is still a child and is visited too; its obstacles
  // unsubscribe themselves when it goes.
  for (PowerImpacted* obstacle : Object().GetComponentsInChildren<PowerImpacted>()) obstacle->InitObstacle();
}

void Game::SetMapPower() {
  // Emptied before the null check, so without a map the list is empty rather than left from the
  // previous level.
  _powerMap.clear();
  const Map* current = map.Get();
  if (!current) return;
  // Every door of the level, passed ones included: the upgrade screen offers what the level had.
  for (const Door* door : current->Object().GetComponentsInChildren<Door>()) {
    const Power_e power = door->Power();
    for (const LevelPower& entry : AllPowerLevel) {
      // Keeps the first appearance only: doors with powers 2, 5, 2 give [2, 5] when both have an
      // entry, and just [5] when 2 has none.
      if (entry.Power == power && std::find(_powerMap.begin(), _powerMap.end(), power) == _powerMap.end()) {
        _powerMap.push_back(power);
      }
    }
  }
}

// The choice is remembered as well as applied, because Reset gives the player this character again
// for each new map copy.
void Game::ChangeCharacterType(CharacterType c) {
  _currentCharacterType = c;
  UnlockCharacterType.push_back(c);
  if (DataManager* data = dataManager().Get()) data->SaveCharacterType(UnlockCharacterType);
  if (Player* p = player().Get()) p->ChangeCharacter(c);
}

void Game::AddIndexUnlock() {
  // The store is read once, in Start; from then on this copy leads, and each step writes it back
  // over the stored number.
  _currentIndexUnlock += 1;
  if (DataManager* data = dataManager().Get()) data->SetIndexUnlock(_currentIndexUnlock);
}

// If a power is listed twice, the first entry decides.
int Game::GetPowerLevel(Power_e p) const {
  const auto entry =
      std::find_if(AllPowerLevel.begin(), AllPowerLevel.end(), [p](const LevelPower& level) { return level.Power == p; });
  return entry == AllPowerLevel.end() ? 0 : entry->level;
}

}  // namespace Orvane
