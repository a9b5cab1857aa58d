#include "services/core/base_manager.h"

#include "platform/scene/scene.h"
#include "services/core/ov_manager.h"

namespace Orvane::Velmora {

engine::Ref<OVManager> BaseManager::OVMANAGER;

OVManager* BaseManager::ovManager() { return OVMANAGER.Get(); }

void BaseManager::SetOvManager(OVManager* root) { OVMANAGER = root; }

void BaseManager::OnApplicationQuit() { isQuitting = true; }

void BaseManager::OnDestroy() {
  // The scene's own flag as well: a subclass may override the quit hook without the base.
  if (!isQuitting && !GetScene().IsQuitting()) OnTeardownNotQuitting();
}

}  // namespace Orvane::Velmora
