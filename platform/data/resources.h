#pragma once
// Loading packaged resources by path and by folder, cached. Each resource type has a loader per
// file format, registered by the layer that owns the type (templates here, clips in audio,
// sprites in render); a failed load is logged once and cached as missing, so callers get null.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/data/content.h"

namespace engine {

class Resources {
 public:
  template <class T>
  using Loader = std::function<std::shared_ptr<const T>(Resources&, std::string_view path)>;

  explicit Resources(ContentFiles files);
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  const ContentFiles& Files() const { return files_; }

  // A format of T, kept in files ending in `extension`; registering an extension again replaces
  // its loader. A path whose file exists in several formats loads from the first registered.
  template <class T>
  void RegisterLoader(std::string extension, Loader<T> loader) {
    auto load = [loader = std::move(loader)](Resources& resources, std::string_view path) {
      return std::shared_ptr<const void>(loader(resources, path));
    };
    std::vector<LoaderEntry>& formats = loaders_[typeid(T)];
    for (LoaderEntry& format : formats) {
      if (format.extension == extension) {
        format.load = std::move(load);
        return;
      }
    }
    formats.push_back(LoaderEntry{std::move(extension), std::move(load)});
  }

  // The resource at `path`, or null (logged once per path) when it is missing or bad.
  template <class T>
  std::shared_ptr<const T> Load(std::string_view path) {
    return std::static_pointer_cast<const T>(LoadErased(typeid(T), path));
  }
  // Every resource of type T directly in `folder`, in any of its formats, sorted by name; bad
  // ones are left out.
  template <class T>
  std::vector<std::shared_ptr<const T>> LoadAll(std::string_view folder) {
    std::vector<std::shared_ptr<const T>> loaded;
    for (const std::string& path : List(typeid(T), folder)) {
      if (auto resource = Load<T>(path)) loaded.push_back(std::move(resource));
    }
    return loaded;
  }
  template <class T>
  std::vector<std::string> List(std::string_view folder) const {
    return List(typeid(T), folder);
  }

  // True while the resource is being loaded further up the call stack: a loader that meets its
  // own resource again would never finish.
  template <class T>
  bool IsLoading(std::string_view path) const {
    return IsLoading(typeid(T), path);
  }

  // Forgets every cached resource, so edited files are read again.
  void ClearCache() { cache_.clear(); }

 private:
  struct LoaderEntry {
    std::string extension;
    std::function<std::shared_ptr<const void>(Resources&, std::string_view)> load;
  };

  std::shared_ptr<const void> LoadErased(std::type_index type, std::string_view path);
  std::vector<std::string> List(std::type_index type, std::string_view folder) const;
  bool IsLoading(std::type_index type, std::string_view path) const;

  ContentFiles files_;
  std::unordered_map<std::type_index, std::vector<LoaderEntry>> loaders_;
  std::unordered_map<std::type_index, std::unordered_map<std::string, std::shared_ptr<const void>>> cache_;
  // Resources being loaded, to refuse templates that include themselves. With their type: a
  // template may well name a sprite or a clip at its own path.
  std::vector<std::pair<std::type_index, std::string>> loading_;
};

}  // namespace engine
