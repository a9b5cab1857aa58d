/*
 * Finds, loads and caches resources by type and path, and lists the paths in a folder. A load goes
 * through the cache, the type's registered formats, the path check and the loads in progress, in
 * that order, before one loader runs. Loaders receive this object and may load more through it, so
 * LoadErased can re-enter itself and loading_ serves as its stack.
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
  if (const auto found = cached.find(std::string(path)); found != cached.end()) return found->second;

  // Nothing is cached for the path on this failure, so a loader registered later can still serve
  // it.
  const auto loader = loaders_.find(type);
  if (loader == loaders_.end()) {
    log::Error("no loader for the resource type of " + std::string(path));
    return nullptr;
  }
  if (!IsValidResourcePath(path)) {
    log::Error("invalid resource path \"" + std::string(path) + "\"");
    return cached[std::string(path)] = nullptr;
  }
  // Not cached here: the outer load of the same resource is still running and stores its own
  // result.
  if (IsLoading(type, path)) {
    log::Error("resource " + std::string(path) + " includes itself");
    return nullptr;
  }
  // With no file in any format, the first format's loader says the resource is missing.
  const std::vector<LoaderEntry>& formats = loader->second;
  const auto format = std::find_if(formats.begin(), formats.end(),
                                   [&](const LoaderEntry& entry) { return files_.Has(path, entry.extension); });
  // front() is valid because RegisterLoader never leaves a type with an empty format list.
  const LoaderEntry& chosen = format != formats.end() ? *format : formats.front();
  loading_.emplace_back(type, path);
  std::shared_ptr<const void> loaded = chosen.load(*this, path);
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
  std::vector<std::string> paths;
  for (const LoaderEntry& format : loader->second) {
    for (std::string& path : files_.List(folder, format.extension)) paths.push_back(std::move(path));
  }
  // A path found in two formats is in the list twice; unique drops only neighbours, so the sort
  // must come first.
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  return paths;
}

}  // namespace engine
