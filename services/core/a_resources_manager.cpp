/*
 * Supplies the untemplated half of resource loading: path splitting, listing lookup, JSON text
 * reading and log lines. The header's templates call these helpers around the engine's typed
 * loads, and summaries and missing-file notes pass through DebugLog's category check.
 */
#include "services/core/a_resources_manager.h"

#include <algorithm>

#include "platform/scene/log.h"
#include "services/core/ov_manager.h"
#include "services/core/short_type_name.h"

namespace Orvane {
namespace {

constexpr std::string_view kPrefix = "[Velmora - Ressource Loader] ";

}  // namespace

// Silent until the manager and its configuration exist, so loads made before that leave no summary
// line.
void AResourcesManager::DebugLog(std::string_view message) {
  const Velmora::OVManager* root = Velmora::OVManager::instance();
  if (!root || !root->ovConfig() ||
      !Velmora::HasLogCategory(root->ovConfig()->activeLogs, Velmora::OVLogCategories::VLResourceLoad)) {
    return;
  }
  engine::log::Info(std::string(kPrefix) + std::string(message));
}

std::string AResourcesManager::FileName(std::string_view path) {
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// "Levels/Level_" gives "Levels", the folder LoadIterator lists; a path without a slash gives an
// empty string.
std::string AResourcesManager::Folder(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

// The listing must be in ascending string order for the binary search; otherwise a present file
// could be missed and LoadIterator would stop early.
bool AResourcesManager::Exists(const std::vector<std::string>& listing, const std::string& path) {
  return std::binary_search(listing.begin(), listing.end(), path);
}

void AResourcesManager::LogCount(std::string_view path, size_t count, const std::type_info& type) {
  DebugLog("[" + std::string(path) + "] : " + std::to_string(count) + " " + ShortTypeName(type) + " load !");
}

std::optional<std::string> AResourcesManager::ReadJsonText(engine::Resources& resources, std::string_view file) {
  std::optional<std::string> text = resources.Files().Read(file, ".json");
  if (!text) DebugLog("[JSON]: " + std::string(file) + " not found !");
  return text;
}

void AResourcesManager::LogUnreadableJson(std::string_view file, std::string_view error) {
  engine::log::Error(std::string(kPrefix) + "[JSON]: " + std::string(file) + " cannot be read (" + std::string(error) +
                     ")");
}

}  // namespace Orvane
