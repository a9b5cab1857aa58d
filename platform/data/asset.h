#pragma once
// A component field that names a packaged resource. Templates give the path as a string; the
// loader resolves it once, when the template is instantiated, through the resource cache.

#include <memory>
#include <string>

namespace engine {

template <class T>
class Asset {
 public:
  Asset() = default;
  Asset(std::string path, std::shared_ptr<const T> value) : path_(std::move(path)), value_(std::move(value)) {}

  const std::string& Path() const { return path_; }
  const T* Get() const { return value_.get(); }
  const T* operator->() const { return value_.get(); }
  const T& operator*() const { return *value_; }
  const std::shared_ptr<const T>& Shared() const { return value_; }
  explicit operator bool() const { return value_ != nullptr; }

 private:
  std::string path_;
  std::shared_ptr<const T> value_;
};

}  // namespace engine
