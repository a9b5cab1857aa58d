#pragma once
// Shuffles and copies of lists; shuffles draw from the stream their caller gives.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/log.h"
#include "platform/scene/random.h"

class OvArrayExtensions {
 public:
  OvArrayExtensions() = delete;

  // In place: for n from the length down to 2, swap element n - 1 with a uniform draw in [0, n).
  template <class T>
  static std::vector<T>& RandomSelf(std::vector<T>& that, engine::random::Stream& draws) {
    for (size_t n = that.size(); n > 1; --n) {
      std::swap(that[n - 1], that[draws.Pick(n)]);
    }
    return that;
  }
  template <class T>
  static std::vector<T> Random(const std::vector<T>& that, engine::random::Stream& draws) {
    std::vector<T> copy = that;
    RandomSelf(copy, draws);
    return copy;
  }
  // A copy without the element at `index`; an index past the end is logged and the copy whole.
  template <class T>
  static std::vector<T> RemoveAt(const std::vector<T>& that, size_t index) {
    std::vector<T> copy = that;
    if (index >= copy.size()) {
      engine::log::Error("RemoveAt: index " + std::to_string(index) + " is past the end of a list of " +
                         std::to_string(copy.size()));
      return copy;
    }
    copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(index));
    return copy;
  }
  // The enabled components, in order; null entries are dropped.
  template <class T>
  static std::vector<T*> RemoveDisable(const std::vector<T*>& that) {
    std::vector<T*> enabled;
    for (T* component : that) {
      if (component && static_cast<const engine::Component*>(component)->Enabled()) enabled.push_back(component);
    }
    return enabled;
  }
};
