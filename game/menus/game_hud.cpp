/*
 * Drives the in-game screen from the level number and the character's z position. OnEnable takes
 * the start and finish depths once per showing, and Update turns the character's current depth
 * into a fill share between them. The joystick subscription is made once in Awake, so showing the
 * screen again does not add another.
 */
#include "game/menus/game_hud.h"

#include <algorithm>
#include <string>

#include "game/core/data_manager.h"
#include "game/core/game.h"
#include "game/level/map.h"
#include "game/player/character.h"
#include "game/player/player.h"
#include "services/core/ov_manager.h"
#include "services/ui/i18n_manager.h"

namespace Orvane {
namespace {

// The tag the character's finish contact tests; the bar ends where the level is won.
constexpr std::string_view kFinishTag = "Finish";

// Depth first, starting with the object itself; with several matches the first in child order
// wins. Null when nothing carries the tag.
const engine::SceneObject* FindTagged(const engine::SceneObject& object, std::string_view tag) {
  if (object.CompareTag(tag)) return &object;
  for (int i = 0; i < object.ChildCount(); ++i) {
    if (const engine::SceneObject* found = FindTagged(object.Child(i), tag)) return found;
  }
  return nullptr;
}

}  // namespace

void GameHud::Awake() {
  OVBehaviour::Awake();
  if (UiJoystick* stick = joystick.Get()) {
    stick->onMove.Add(*this, [this](glm::vec2, UiJoystick::e_Action action) {
      if (engine::SceneObject* hint = dragHint.Get(); hint && action == UiJoystick::e_Action::EXECUTING) hint->SetActive(false);
    });
  }
}

void GameHud::OnEnable() {
  OVBehaviour::OnEnable();
  const DataManager* data = DATAMANAGER.Get();
  // Without save data the level counts as 1, so the drag hint shows too.
  const int level = data ? data->GetLevel() : 1;
  if (engine::Text* text = tLevel.Get()) {
    Velmora::OVManager* root = Velmora::OVManager::instance();
    Velmora::I18nManager* i18n = root ? root->i18nManager().Get() : nullptr;
    text->text = (i18n ? i18n->GetString("Level", &Object()) : std::string("Level")) + " " + std::to_string(level);
  }
  if (engine::SceneObject* hint = dragHint.Get()) hint->SetActive(level == 1);
  _startDepth = RunnerDepth();
  // Looked up once a level: the map is in place when the in-game screen shows.
  const Game* game = GAME.Get();
  const Map* map = game ? game->map.Get() : nullptr;
  const engine::SceneObject* finish = map ? FindTagged(map->Object(), kFinishTag) : nullptr;
  // Falling back to the start depth makes both ends equal, which stops Update before it divides by
  // zero.
  _finishDepth = finish ? finish->Transform().Position().z : _startDepth;
  if (engine::Image* bar = progress.Get()) bar->SetFillAmount(0.0f);
}

void GameHud::Update() {
  engine::Image* bar = progress.Get();
  if (!bar || _finishDepth <= _startDepth) return;
  // With a start at 10 and a finish at 210, a character at 60 fills 0.25; the clamp holds the bar
  // full past the finish.
  bar->SetFillAmount(std::clamp((RunnerDepth() - _startDepth) / (_finishDepth - _startDepth), 0.0f, 1.0f));
}

float GameHud::RunnerDepth() const {
  const Player* player = PLAYER.Get();
  const Character* character = player ? player->character.Get() : nullptr;
  return character ? character->Transform().Position().z : 0.0f;
}

}  // namespace Orvane
