/*
 * Ties the player folder's component classes to the names templates use for them, and has to run
 * before a template naming one of them is loaded.
 */
#include "game/player/game_player_components.h"

#include "game/player/animation_character.h"
#include "game/player/cam.h"
#include "game/player/character.h"
#include "game/player/character_variants.h"
#include "game/player/dizi_zez_character.h"
#include "game/player/finger_missile.h"
#include "game/player/player.h"
#include "game/player/stone.h"
#include "game/player/stone_power.h"
#include "game/player/ui_joystick.h"
#include "platform/data/component_types.h"

namespace Orvane {

void RegisterGamePlayerComponents() {
  // The string is the key, not the class name: a class can be renamed freely, but a changed string
  // no longer matches templates that carry the old one.
  engine::ComponentTypes::Register<Player>("Player");
  engine::ComponentTypes::Register<Character>("Character");
  // Variants need entries of their own, since the name Character creates the base class without
  // their overrides.
  engine::ComponentTypes::Register<DiziZezCharacter>("DiziZezCharacter");
  engine::ComponentTypes::Register<ZeveCharacter>("ZeveCharacter");
  engine::ComponentTypes::Register<PantherCharacter>("PantherCharacter");
  engine::ComponentTypes::Register<VisionCharacter>("VisionCharacter");
  engine::ComponentTypes::Register<ClawsCharacter>("ClawsCharacter");
  engine::ComponentTypes::Register<AnimationCharacter>("AnimationCharacter");
  engine::ComponentTypes::Register<FingerMissile>("FingerMissile");
  engine::ComponentTypes::Register<Cam>("Cam");
  engine::ComponentTypes::Register<Stone>("Stone");
  engine::ComponentTypes::Register<StonePower>("StonePower");
  engine::ComponentTypes::Register<UiJoystick>("UiJoystick");
}

}  // namespace Orvane
