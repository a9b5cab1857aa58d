/*
 * Keeps the process's one pointer to the flow in use, together with the do-nothing flow it points
 * at until InstallGameFlow replaces it. Flow() reads the pointer anew on each call, so an install
 * takes effect from the next step on.
 */
#include "game/core/game_flow.h"

namespace Orvane {

namespace {

// The state machine with nothing above it: no menus to show, no character, no level to play.
class NoFlow final : public GameFlow {
 public:
  void ChangeCharacter(Game&, CharacterType) override {}
  void InitCharacter(Game&) override {}
  void HideAllMenus(Game&) override {}
  void DisplayMenu(Game&, Game::States) override {}
  void SetWinMultiplier(Game&, int) override {}
  void SetWinColour(Game&, glm::vec4) override {}
  void DestroyMap(Game&) override {}
  void TakeMap(Game&, engine::SceneObject&) override {}
  bool LevelReady(const Game&) const override { return false; }
  std::string MapName(const Game&) const override { return "none"; }
  void SubscribeObstacles(Game&) override {}
  std::vector<Power_e> DoorPowers(const Game&) const override { return {}; }
  void CoinsChanged(Game&, int, bool) override {}
};

// Returned by reference to the pointer, so that InstallGameFlow can overwrite it in place.
GameFlow*& Installed() {
  static NoFlow none;
  static GameFlow* flow = &none;
  return flow;
}

}  // namespace

GameFlow& Flow() { return *Installed(); }

void InstallGameFlow(GameFlow& flow) { Installed() = &flow; }

}  // namespace Orvane
