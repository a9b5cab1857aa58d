#include "game/player/player_surroundings.h"

namespace Orvane {

namespace {

// A player on an empty stage: no map, no doors, no screens.
class NoSurroundings final : public PlayerSurroundings {
 public:
  engine::SceneObject* MapObject(const Game&) const override { return nullptr; }
  const engine::SceneObject* Ground(const Game&) const override { return nullptr; }
  void SetDoorsPower(Game&, Power_e) override {}
  void ClackObstacles(Game&) override {}
  bool LaunchEnergyWave(Game&, Character&, const std::vector<engine::Ref<Stone>>&, int) override { return false; }
  bool IsDestroyableObstacle(const engine::SceneObject&) const override { return false; }
  engine::SceneObject* PowerOverlay(const Game&, Power_e) const override { return nullptr; }
  UiJoystick* Joystick(const Game&) const override { return nullptr; }
  std::optional<bool> StandInFullScreenAdVisible(const engine::Scene&) const override { return std::nullopt; }
};

PlayerSurroundings*& Installed() {
  static NoSurroundings none;
  static PlayerSurroundings* surroundings = &none;
  return surroundings;
}

}  // namespace

PlayerSurroundings& Surroundings() { return *Installed(); }

void InstallSurroundings(PlayerSurroundings& surroundings) { Installed() = &surroundings; }

}  // namespace Orvane
