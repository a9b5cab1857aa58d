/*
 * Answers the player code's requests about the level and menus by reading the Game passed in on
 * each call. It looks objects up afresh through the game's references, so a level loaded later is
 * picked up without resetting anything here. A missing map, menu or end manager gives null, false
 * or no action. Wiring has no fields, which is why one instance can serve the whole process.
 */
#include "game/flow/player_wiring.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "game/level/door.h"
#include "game/level/end_manager.h"
#include "game/level/energy_wave.h"
#include "game/level/map.h"
#include "game/level/power_impacted.h"
#include "game/menus/menu_ads.h"
#include "game/menus/menu_game.h"
#include "game/player/character.h"
#include "platform/data/instantiate.h"
#include "platform/scene/log.h"

namespace Orvane {

namespace {

class Wiring final : public PlayerSurroundings {
 public:
  engine::SceneObject* MapObject(const Game& game) const override {
    Map* map = game.map.Get();
    return map ? &map->Object() : nullptr;
  }

  const engine::SceneObject* Ground(const Game& game) const override {
    const Map* map = game.map.Get();
    return map ? map->ground.Get() : nullptr;
  }

  void SetDoorsPower(Game& game, Power_e power) override {
    Map* map = game.map.Get();
    if (!map) return;
    // A copy: a door may take itself off the level's list while it changes.
    const std::vector<engine::Ref<Door>> doors = map->doors;
    // Entries are resolved as the loop reaches them, so a door that has gone in the meantime is
    // skipped.
    for (const engine::Ref<Door>& entry : doors) {
      if (Door* door = entry.Get()) door->SetPowerAtRuntime(power);
    }
  }

  void ClackObstacles(Game& game) override {
    const Map* map = game.map.Get();
    if (!map) return;
    // A copy: shrinking obstacles leave the level while the list is walked.
    const std::vector<engine::Ref<PowerImpacted>> impacted = map->impacted;
    for (const engine::Ref<PowerImpacted>& entry : impacted) {
      PowerImpacted* obstacle = entry.Get();
      // Ground pieces and obstacles flagged isSawEndMap are left as they are.
      if (obstacle && !obstacle->isGround && !obstacle->isSawEndMap) obstacle->ActivateClack();
    }
  }

  // True means a wave has received the stones and will set the multiplier and Win state itself.
  // False means none will, so the caller has to finish the level.
  bool LaunchEnergyWave(Game& game, Character& character, const std::vector<engine::Ref<Stone>>& stones,
                        int additionalWaves) override {
    const EndManager* endManager = game.endManager.Get();
    const engine::Template* source = endManager ? endManager->EnergyWave() : nullptr;
    engine::SceneObject* mapObject = MapObject(game);
    // One null covers two cases, no end manager and an end manager without a template; the message
    // tells them apart.
    if (!source) {
      const std::string mapName = mapObject ? mapObject->Name() : std::string("no map");
      engine::log::Error(std::string(endManager ? "End manager without an energy wave" : "No end manager") +
                             " in " + mapName + ": the level is won without walls",
                         character.Object().Name());
      return false;
    }
    // glm::quat takes w first, so this is the identity: the wave does not inherit the way the
    // character is turned.
    const engine::Placement placement{character.Object().Transform().Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
    engine::SceneObject& copy = engine::Instantiate(character.GetScene(), *source, mapObject, placement);
    EnergyWave* wave = copy.GetComponent<EnergyWave>();
    if (!wave) {
      engine::log::Error("The energy wave of " + std::string(mapObject ? mapObject->Name() : "no map") +
                             " has no EnergyWave: the level is won without walls",
                         character.Object().Name());
      return false;
    }
    wave->SetWave(stones, additionalWaves);
    return true;
  }

  bool IsDestroyableObstacle(const engine::SceneObject& object) const override {
    // The object itself is tried first, then its children, then its parents, and the first
    // PowerImpacted found decides. One with canBeDestroyed false on the object therefore hides a
    // destroyable one on a parent.
    const PowerImpacted* obstacle = object.GetComponent<PowerImpacted>();
    if (!obstacle) obstacle = object.GetComponentInChildren<PowerImpacted>();
    if (!obstacle) obstacle = object.GetComponentInParent<PowerImpacted>();
    return obstacle && obstacle->canBeDestroyed;
  }

  engine::SceneObject* PowerOverlay(const Game& game, Power_e power) const override {
    const MenuGame* menu = game.menuGame.Get();
    if (!menu) return nullptr;
    // Mind's overlay is the menu's spirit field. Soul has none and gives null, the same answer as
    // a missing menu.
    switch (power) {
      case Power_e::Space: return menu->space.Get();
      case Power_e::Time: return menu->time.Get();
      case Power_e::Reality: return menu->reality.Get();
      case Power_e::Mind: return menu->spirit.Get();
      case Power_e::Power: return menu->power.Get();
      case Power_e::Soul: break;
    }
    return nullptr;
  }

  UiJoystick* Joystick(const Game& game) const override {
    const MenuGame* menu = game.menuGame.Get();
    return menu ? menu->uiJoystick.Get() : nullptr;
  }

  // An empty result means the scene has no MenuAds service, which differs from false, where the
  // service exists but shows nothing full screen.
  std::optional<bool> StandInFullScreenAdVisible(const engine::Scene& scene) const override {
    if (const MenuAds* standIn = scene.Services().Find<MenuAds>()) return standIn->IsFullScreenVisible();
    return std::nullopt;
  }
};

}  // namespace

PlayerSurroundings& PlayerWiring() {
  // Built on the first call and reused by later ones.
  static Wiring wiring;
  return wiring;
}

}  // namespace Orvane
