#pragma once
// Loading packaged resources for the game and the services, with one summary line per folder
// load when the configuration asks for resource logs (VLResourceLoad). A missing resource is
// an empty result; the engine's cache logs it once.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/data/resources.h"

namespace Orvane {

class AResourcesManager {
 public:
  AResourcesManager() = delete;

  template <class T>
  static std::shared_ptr<const T> Load(engine::Resources& resources, std::string_view path) {
    return resources.Load<T>(path);
  }
  // Every resource of type T directly in the folder, by file name.
  template <class T>
  static std::map<std::string, std::shared_ptr<const T>> LoadDictionary(engine::Resources& resources,
                                                                        std::string_view path);
  // path + startIndex, path + (startIndex + 1), ... up to the first number that has none.
  template <class T>
  static std::vector<std::shared_ptr<const T>> LoadIterator(engine::Resources& resources, std::string_view path,
                                                            int startIndex);
  // The JSON file at `file` read into a T; T{} when it is missing or unreadable. A missing file
  // is a resource log line (VLResourceLoad), as optional files are looked for this way; an
  // unreadable one is an error whatever the log categories.
  template <class T>
  static T LoadJson(engine::Resources& resources, std::string_view file);
  // Kept for callers written against the checked form of folder loading; it checks nothing.
  template <class T>
  static void DebugCheckNbResources(std::string_view path, int nb) {
    (void)path;
    (void)nb;
  }
  // Drops the cache; what is still held elsewhere stays alive.
  static void UnloadUnusedAssets(engine::Resources& resources) { resources.ClearCache(); }

  // "[Velmora - Ressource Loader] " + message, only with VLResourceLoad on.
  static void DebugLog(std::string_view message);

 private:
  static std::string FileName(std::string_view path);
  static bool Exists(const std::vector<std::string>& listing, const std::string& path);
  static std::string Folder(std::string_view path);
  static void LogCount(std::string_view path, size_t count, const std::type_info& type);
  static void LogUnreadableJson(std::string_view file, std::string_view error);
  static std::optional<std::string> ReadJsonText(engine::Resources& resources, std::string_view file);
};

template <class T>
std::map<std::string, std::shared_ptr<const T>> AResourcesManager::LoadDictionary(engine::Resources& resources,
                                                                                  std::string_view path) {
  std::map<std::string, std::shared_ptr<const T>> loaded;
  for (const std::string& resourcePath : resources.List<T>(path)) {
    if (auto resource = resources.Load<T>(resourcePath)) loaded[FileName(resourcePath)] = std::move(resource);
  }
  LogCount(path, loaded.size(), typeid(T));
  return loaded;
}

template <class T>
std::vector<std::shared_ptr<const T>> AResourcesManager::LoadIterator(engine::Resources& resources,
                                                                      std::string_view path, int startIndex) {
  // Checked against the folder's listing first, so that the number that ends the run is not
  // reported as a missing resource.
  const std::vector<std::string> listing = resources.List<T>(Folder(path));
  std::vector<std::shared_ptr<const T>> loaded;
  for (int index = startIndex;; ++index) {
    const std::string resourcePath = std::string(path) + std::to_string(index);
    if (!Exists(listing, resourcePath)) break;
    auto resource = resources.Load<T>(resourcePath);
    if (!resource) break;
    loaded.push_back(std::move(resource));
  }
  LogCount(path, loaded.size(), typeid(T));
  return loaded;
}

template <class T>
T AResourcesManager::LoadJson(engine::Resources& resources, std::string_view file) {
  const std::optional<std::string> text = ReadJsonText(resources, file);
  if (!text) return T{};
  try {
    return nlohmann::json::parse(*text).get<T>();
  } catch (const nlohmann::json::exception& error) {
    LogUnreadableJson(file, error.what());
    return T{};
  }
}

}  // namespace Orvane
