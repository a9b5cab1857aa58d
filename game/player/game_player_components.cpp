#include "game/player/game_player_components.h"

#include "game/player/cam.h"
#include "game/player/character.h"
#include "game/player/player.h"
#include "game/player/stone.h"
#include "game/player/stone_power.h"
#include "game/player/ui_joystick.h"
#include "platform/data/component_types.h"

namespace Orvane {

void RegisterGamePlayerComponents() {
  engine::ComponentTypes::Register<Player>("Player");
  engine::ComponentTypes::Register<Character>("Character");
  engine::ComponentTypes::Register<Cam>("Cam");
  engine::ComponentTypes::Register<Stone>("Stone");
  engine::ComponentTypes::Register<StonePower>("StonePower");
  engine::ComponentTypes::Register<UiJoystick>("UiJoystick");
}

}  // namespace Orvane
