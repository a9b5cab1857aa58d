/*
 * Fills both clip maps in Awake, one resource folder each, so that later lookups read a map
 * instead of going back to the resources.
 */
#include "services/feedback/sound_resources_manager.h"

#include "platform/data/instantiate.h"
#include "services/core/a_resources_manager.h"

namespace Orvane::Velmora {

void SoundResourcesManager::Awake() {
  engine::Resources& resources = engine::ResourcesOf(GetScene());
  effects = AResourcesManager::LoadDictionary<engine::AudioClip>(resources, EFFECTS_PATH);
  musics = AResourcesManager::LoadDictionary<engine::AudioClip>(resources, MUSICS_PATH);
}

}  // namespace Orvane::Velmora
