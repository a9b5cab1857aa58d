#pragma once
// Fades, locks or lets pointers through a whole subtree. Nested groups multiply their alpha;
// any group that is not interactable (or does not block) wins over the groups above it.

#include <algorithm>

#include "platform/scene/component.h"

namespace engine {

class CanvasGroup : public Component {
 public:
  float Alpha() const { return _alpha; }
  void SetAlpha(float alpha) { _alpha = std::clamp(alpha, 0.0f, 1.0f); }
  bool interactable = true;
  // False lets pointers pass through the subtree to what lies below it.
  bool blocksRaycasts = true;

  void Describe(auto& fields) {
    fields.Field("_alpha", _alpha);
    fields.Field("_interactable", interactable);
    fields.Field("_blocksRaycasts", blocksRaycasts);
  }

 private:
  float _alpha = 1.0f;
};

}  // namespace engine
