/*
 * Looks the key up through the services root, and hands back the key itself when root or manager
 * is null.
 */
#include "game/menus/translate.h"

#include "services/core/ov_manager.h"
#include "services/ui/i18n_manager.h"

namespace Orvane {

std::string Translate(const std::string& key, const engine::SceneObject& object) {
  Velmora::OVManager* root = Velmora::OVManager::instance();
  Velmora::I18nManager* i18n = root ? root->i18nManager().Get() : nullptr;
  return i18n ? i18n->GetString(key, &object) : key;
}

}  // namespace Orvane
