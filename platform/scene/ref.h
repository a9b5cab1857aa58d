#pragma once
// A weak reference to a scene object or a component. It reads as null once its target has
// been destroyed (at the end of the frame in which Destroy was asked), so holders test it
// instead of keeping pointers that could dangle.

#include <cstddef>
#include <type_traits>

#include "platform/scene/handle.h"

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : handle_(target ? target->GetHandle() : Handle{}) {}
  Ref(T& target) : handle_(target.GetHandle()) {}
  template <class U>
    requires std::is_base_of_v<T, U>
  Ref(const Ref<U>& other) : handle_(other.GetHandle()) {}

  T* Get() const { return static_cast<T*>(handles::Resolve(handle_)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  // True when the reference was set and its target is gone: "missing" rather than "never set".
  bool IsDestroyed() const { return handle_ && Get() == nullptr; }
  Handle GetHandle() const { return handle_; }
  bool operator==(const Ref& other) const { return handle_ == other.handle_; }
  bool operator==(const T* target) const { return Get() == target; }

 private:
  Handle handle_;
};

}  // namespace engine
