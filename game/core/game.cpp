#include "game/core/game.h"

#include <algorithm>
#include <string>

#include "game/core/data_manager.h"
#include "game/core/game_flow.h"
#include "game/core/resources_manager.h"
#include "platform/data/instantiate.h"
#include "platform/motion/tween_system.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "services/core/ov_manager.h"

namespace Orvane {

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
  if (value == States::Playing && !Flow().LevelReady(*this)) return;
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

void Game::OnHome() {
  // Ririze first, then the chosen character again in Reset: the home screen always rebuilds the
  // character from scratch, whatever was on screen.
  Flow().ChangeCharacter(*this, CharacterType::Ririze);
  HideAllMenus();
  Flow().DisplayMenu(*this, States::Home);
  Reset();
}

void Game::OnPlaying() {
  SetMap();
  Flow().InitCharacter(*this);
  if (Velmora::OVManager* root = ovManager().Get()) {
    if (DataManager* data = dataManager().Get()) root->OnGameStarted(data->GetLevel());
  }
  LogLevelOutcome("started");
  HideAllMenus();
  Flow().DisplayMenu(*this, States::Playing);
}

void Game::OnLose() {
  multiLose += 1;
  PlayEffect("Lose");
  LogLevelOutcome("lost");
  if (Velmora::OVManager* root = ovManager().Get()) root->OnGameFinished(false);
  HideAllMenus();
  Flow().DisplayMenu(*this, States::Lose);
}

void Game::OnWin() {
  multiLose = 0;
  PlayEffect("Win");
  // Named before the level advances: the line is about the level just won.
  const std::string won = LevelOutcomeLine("won");
  if (ResourcesManager* resources = resourcesManager().Get()) resources->SetMapLast(nullptr);
  if (Velmora::OVManager* root = ovManager().Get()) root->OnGameFinished(true);
  if (DataManager* data = dataManager().Get()) {
    data->NextLevel();
    // Said once the advance is in the file: a kill can then never take a level the log says won.
    data->WhenSaved([won] { engine::log::Info(won); });
  } else {
    engine::log::Info(won);
  }
  HideAllMenus();
  Flow().DisplayMenu(*this, States::Win);
}

void Game::LogLevelOutcome(std::string_view outcome) const { engine::log::Info(LevelOutcomeLine(outcome)); }

std::string Game::LevelOutcomeLine(std::string_view outcome) const {
  const DataManager* data = dataManager().Get();
  return "[Game] level " + (data ? std::to_string(data->GetLevel()) : std::string("?")) + " " + std::string(outcome) +
         " on map " + Flow().MapName(*this);
}

void Game::HideAllMenus() { Flow().HideAllMenus(*this); }

void Game::Reset() {
  Flow().DestroyMap(*this);
  map = nullptr;
  Flow().ChangeCharacter(*this, _currentCharacterType);
  if (ResourcesManager* resources = resourcesManager().Get()) {
    if (auto source = resources->GetMap()) Flow().TakeMap(*this, engine::Instantiate(GetScene(), *source, &Object()));
  }
  // Stopped where they are: completing them would fire callbacks of the level being left.
  engine::TweenSystem& tweens = engine::TweensOf(GetScene());
  tweens.KillAll(engine::KillMode::Stop);
  tweens.Reset();
}

void Game::SetMap() {
  // The map being replaced this frame is still a child and is visited too; its obstacles
  // unsubscribe themselves when it goes.
  Flow().SubscribeObstacles(*this);
}

void Game::SetMapPower() {
  _powerMap.clear();
  // Every door of the level, passed ones included: the upgrade screen offers what the level had.
  for (const Power_e power : Flow().DoorPowers(*this)) {
    for (const LevelPower& entry : AllPowerLevel) {
      if (entry.Power == power && std::find(_powerMap.begin(), _powerMap.end(), power) == _powerMap.end()) {
        _powerMap.push_back(power);
      }
    }
  }
}

void Game::ChangeCharacterType(CharacterType c) {
  _currentCharacterType = c;
  UnlockCharacterType.push_back(c);
  if (DataManager* data = dataManager().Get()) data->SaveCharacterType(UnlockCharacterType);
  Flow().ChangeCharacter(*this, c);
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
