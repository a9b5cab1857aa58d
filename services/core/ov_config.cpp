/*
 * Loads the services configuration from JSON and answers the device key. Create asks Resources for
 * the asset, and Resources hands the file to LoadConfig, so RegisterOVConfigLoader has to run
 * before the first Create. A missing file gives null, text that is not a JSON object gives a
 * default-built configuration, and a bad member costs only itself.
 */
#include "services/core/ov_config.h"

#include <nlohmann/json.hpp>

#include "platform/data/field_reader.h"
#include "platform/data/json_text.h"
#include "platform/device/device_info.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "services/core/ov_manager.h"

namespace Orvane::Velmora {
namespace {

// The configuration is a flat asset: "#id" references have nothing to point at.
class NoReferences final : public engine::RefResolver {
 public:
  const engine::RefTarget* Find(int, std::string_view) const override { return nullptr; }
};

std::shared_ptr<const OVConfig> NewAssetValues(std::string_view path, std::string_view why) {
  engine::log::Error("[Velmora][CONFIG] " + std::string(path) + " is malformed (" + std::string(why) +
                     "); using the new-asset values");
  return std::make_shared<const OVConfig>();
}

// Read field by field: one bad member costs only its own value. Dropping the whole asset for
// it would switch sound, vibration and ads off in a game that only misspelt one key.
std::shared_ptr<const OVConfig> LoadConfig(engine::Resources& resources, std::string_view path) {
  const std::optional<std::string> text = resources.Files().Read(path, ".json");
  if (!text) {
    engine::log::Error("[Velmora][CONFIG] configuration " + std::string(path) + " not found");
    // Null is kept for a missing file; the malformed cases below return a usable object, so
    // callers of Create must still check for null.
    return nullptr;
  }
  engine::JsonError error;
  const std::optional<nlohmann::json> json = engine::ParseJsonText<nlohmann::json>(*text, error);
  if (!json) return NewAssetValues(path, error.message + " at " + error.Where());
  if (!json->is_object()) return NewAssetValues(path, "expected an object");

  std::vector<engine::TemplateField> fields;
  const auto file = std::make_shared<const std::string>(path);
  // Each top-level member becomes one field carrying the shared file name and its JSON path, so a
  // member "Vibration" is reported under "/Vibration".
  for (const auto& [key, value] : json->items()) fields.emplace_back(key, value, 0, file, "/" + key);
  const NoReferences noReferences;
  engine::LoadErrors errors;
  auto config = std::make_shared<OVConfig>();
  {
    engine::FieldReader reader(fields, noReferences, resources, errors);
    // Describe offers the members by name, and they already hold their new-asset values, so
    // whatever is not read stays as built.
    config->Describe(reader);
    reader.Finish();
  }
  // Field errors are only gathered during reading; they become warnings here and do not stop the
  // load.
  for (const std::string& line : errors.Lines()) {
    engine::log::Warning("[Velmora][CONFIG] " + line + "; that field keeps its new-asset value");
  }
  return config;
}

}  // namespace

// The device service is reached through the root's scene, so either one missing gives an empty
// key.
std::string OVConfig::deviceKey() {
  const OVManager* root = OVManager::instance();
  if (!root) return {};
  const auto* device = root->GetScene().Services().Find<engine::DeviceInfo>();
  return device ? device->DeviceId() : std::string();
}

std::shared_ptr<const OVConfig> OVConfig::Create(engine::Resources& resources) {
  return resources.Load<OVConfig>(kResourcePath);
}

void OVConfig::LogWarning(std::string_view msg) { engine::log::Warning("[Velmora][CONFIG]" + std::string(msg)); }

void RegisterOVConfigLoader(engine::Resources& resources) {
  resources.RegisterLoader<OVConfig>(".json", LoadConfig);
}

}  // namespace Orvane::Velmora
