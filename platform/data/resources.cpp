/*
 * Answers a request from the cache, or runs the loader registered for the type and stores what it
 * returns, null included. A loader gets this same object and may load further resources through
 * it, so LoadErased can be re-entered. loading_ is the stack of loads in progress, and a path
 * found there again with the same type is refused.
 */
#include "platform/data/resources.h"

#include <algorithm>

#include "platform/data/template_loader.h"
#include "platform/scene/log.h"

namespace engine {

Resources::Resources(ContentFiles files) : files_(std::move(files)) {
  RegisterLoader<Template>(".json", LoadTemplate);
}

std::shared_ptr<const void> Resources::LoadErased(std::type_index type, std::string_view path) {
  auto& cached = cache_[type];
  // A cached null counts as found, so a path that failed is neither tried nor logged here again
  // until ClearCache.
  if (const auto found = cached.find(std::string(path)); found != cached.end()) return found->second;

  const auto loader = loaders_.find(type);
  if (loader == loaders_.end()) {
    log::Error("no loader for the resource type of " + std::string(path));
    return nullptr;
  }
  if (!IsValidResourcePath(path)) {
    log::Error("invalid resource path \"" + std::string(path) + "\"");
    return cached[std::string(path)] = nullptr;
  }
  // This null is not cached, because the outer load of the same path is still running and will
  // store its own result.
  if (IsLoading(type, path)) {
    log::Error("resource " + std::string(path) + " includes itself");
    return nullptr;
  }
  loading_.emplace_back(type, path);
  std::shared_ptr<const void> loaded = loader->second.load(*this, path);
  loading_.pop_back();
  // Looked up again: the loader may have loaded other resources and rehashed the cache.
  cache_[type][std::string(path)] = loaded;
  return loaded;
}

bool Resources::IsLoading(std::type_index type, std::string_view path) const {
  return std::any_of(loading_.begin(), loading_.end(),
                     [&](const auto& loading) { return loading.first == type && loading.second == path; });
}

std::vector<std::string> Resources::List(std::type_index type, std::string_view folder) const {
  const auto loader = loaders_.find(type);
  if (loader == loaders_.end()) return {};
  // Said here, or a bad folder in data would read as an empty one.
  if (!folder.empty() && !IsValidResourcePath(folder)) {
    log::Error("invalid resource folder \"" + std::string(folder) + "\"");
    return {};
  }
  return files_.List(folder, loader->second.extension);
}

}  // namespace engine
