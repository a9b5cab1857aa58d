#pragma once
// The engine systems a scene runs with (clock, routines, physics, tweens, audio ...), found by
// type. The scene layer knows none of them; each system's own layer offers the helpers that
// look it up, so components reach their systems through the scene they live in.

#include <cassert>
#include <unordered_map>

namespace engine {

class ServiceRegistry {
 public:
  template <class S>
  void Provide(S& service) {
    services_[Key<S>()] = &service;
  }
  template <class S>
  void Withdraw() {
    services_.erase(Key<S>());
  }
  template <class S>
  S* Find() const {
    const auto found = services_.find(Key<S>());
    return found == services_.end() ? nullptr : static_cast<S*>(found->second);
  }
  // For systems the host always provides; a missing one is a programming error.
  template <class S>
  S& Get() const {
    S* service = Find<S>();
    assert(service && "service not provided by the host");
    return *service;
  }

 private:
  template <class S>
  static const void* Key() {
    static const char key = 0;
    return &key;
  }
  std::unordered_map<const void*, void*> services_;
};

}  // namespace engine
