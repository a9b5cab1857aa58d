#pragma once
// The root of a UI tree. Layout units are reference pixels of a portrait 1248 x 2688 screen;
// the canvas scales them to the real screen. Canvases inside another canvas are laid out as
// ordinary elements of it and their sort order is not used.

#include <glm/vec2.hpp>

#include "platform/scene/component.h"

namespace engine {

class Canvas : public Component {
 public:
  static constexpr glm::vec2 kReferenceResolution{1248.0f, 2688.0f};

  glm::vec2 ReferenceResolution() const { return _referenceResolution; }
  // 0 scales by the width ratio, 1 by the height ratio, between them a geometric blend.
  float MatchWidthOrHeight() const { return _matchWidthOrHeight; }
  void SetMatchWidthOrHeight(float match);
  // Higher draws on top and gets the pointer first; ties go to the later canvas in scene order.
  int SortOrder() const { return _sortOrder; }
  void SetSortOrder(int order) { _sortOrder = order; }

  // Screen pixels per layout unit on a screen of that size (pixels).
  float ScaleFactor(glm::vec2 screenSize) const;

  void Describe(auto& fields) {
    fields.Field("_referenceResolution", _referenceResolution);
    fields.Field("_matchWidthOrHeight", _matchWidthOrHeight);
    fields.Field("_sortOrder", _sortOrder);
  }

 private:
  glm::vec2 _referenceResolution = kReferenceResolution;
  float _matchWidthOrHeight = 0.0f;
  int _sortOrder = 0;
};

}  // namespace engine
