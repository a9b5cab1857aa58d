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
  if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
    log::Error("resource " + std::string(path) + " includes itself");
    return nullptr;
  }
  loading_.emplace_back(path);
  std::shared_ptr<const void> loaded = loader->second.load(*this, path);
  loading_.pop_back();
  // Looked up again: the loader may have loaded other resources and rehashed the cache.
  cache_[type][std::string(path)] = loaded;
  return loaded;
}

std::vector<std::string> Resources::List(std::type_index type, std::string_view folder) const {
  const auto loader = loaders_.find(type);
  if (loader == loaders_.end()) return {};
  return files_.List(folder, loader->second.extension);
}

}  // namespace engine
