/*
 * Registers the four feedback component types with the engine's type table, each under its own
 * class name.
 */
#include "services/feedback/feedback_services.h"

#include "platform/data/component_types.h"
#include "services/feedback/sound_element.h"
#include "services/feedback/sound_manager.h"
#include "services/feedback/sound_resources_manager.h"
#include "services/feedback/vibration_manager.h"

namespace Orvane::Velmora {

void RegisterFeedbackServices() {
  // Templates refer to a component by this string, so changing one breaks the templates that use
  // it.
  engine::ComponentTypes::Register<SoundResourcesManager>("SoundResourcesManager");
  engine::ComponentTypes::Register<SoundElement>("SoundElement");
  engine::ComponentTypes::Register<SoundManager>("SoundManager");
  engine::ComponentTypes::Register<VibrationManager>("VibrationManager");
}

}  // namespace Orvane::Velmora
