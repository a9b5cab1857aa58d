#pragma once
// Lays out the canvases for the host's screen size and routes pointers to controls.
//
// A press goes to the topmost raycast target under it: canvases by sort order, then hierarchy
// order within a canvas (later siblings and children draw above earlier ones). Only objects
// active in the hierarchy count, only enabled graphics, and canvas groups that do not block
// let pointers through. The hit is handed to the nearest selectable on the target's object
// or above it; a non-interactable one swallows the press. A click is a press and a lift on
// the same control; the pointer's moves go to the pressed control when it takes drags, else
// to the nearest control above it that does (a scroll view), which then takes the press over
// once the finger has moved kDragStartPixels. A turn of the mouse wheel scrolls the nearest
// scroll view at or above what lies under the mouse.
//
// Screen space: pixels, origin at the bottom-left corner, y up.

#include <functional>
#include <map>
#include <optional>

#include <glm/vec2.hpp>

#include "platform/input/pointer_event.h"
#include "platform/scene/ref.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"

namespace engine {

class Dropdown;
class Scene;
class SceneObject;
class Selectable;

class UiSystem final : public PointerReceiver {
 public:
  static constexpr float kDragStartPixels = 12.0f;

  explicit UiSystem(Scene& scene) : scene_(scene) {}

  // Set by the host before the first frame and on every resize.
  void SetScreenSize(glm::vec2 pixels) { screenSize_ = pixels; }
  glm::vec2 ScreenSize() const { return screenSize_; }

  // Stage 1 of the frame, through the input system.
  void OnPointer(const PointerEvent& event) override;
  void OnWheel(const WheelEvent& event) override;

  // An element as the drawer sees it; visited back to front.
  struct VisibleElement {
    SceneObject* object = nullptr;
    const Canvas* canvas = nullptr;
    UiRect rect;        // screen pixels
    float alpha = 1.0f; // the product of the canvas groups above and on it
  };
  // Every object active in the hierarchy under a canvas, skipping fully faded groups.
  void ForEachVisible(const std::function<void(const VisibleElement&)>& visit) const;

  // The element's rectangle in screen pixels; empty when it is under no canvas.
  UiRect ScreenRect(const SceneObject& element) const;
  // Screen pixels per unit of the element's layout fields (its parent's scale).
  glm::vec2 PixelsPerUnit(const SceneObject& element) const;
  // The topmost raycast target under `point`, or null.
  SceneObject* Raycast(glm::vec2 point) const;

 private:
  // Maps an element's layout units to screen pixels: screen = offset + scale * local.
  struct Frame {
    UiRect local;
    glm::vec2 scale{1.0f};
    glm::vec2 offset{0.0f};
    UiRect Screen() const;
  };
  struct Inherited {
    const Canvas* canvas = nullptr;
    float alpha = 1.0f;
    bool blocksRaycasts = true;
  };
  struct Hit {
    SceneObject* target = nullptr;
    Dropdown* openList = nullptr;  // the topmost open drop-down list, which takes every press
    UiRect openListOwner;
  };
  struct Press {
    Ref<Selectable> pressed;
    Ref<Selectable> dragger;
    Ref<Dropdown> list;
    int option = -1;
    bool draggerTookOver = false;
    glm::vec2 downPosition{0.0f};
    glm::vec2 lastPosition{0.0f};
  };
  using Visitor = std::function<void(SceneObject&, const Frame&, const Inherited&)>;

  void Walk(const Visitor& visit) const;
  void WalkBelow(SceneObject& object, const Frame& frame, Inherited inherited, const Visitor& visit) const;
  Frame RootFrame(const Canvas& canvas) const;
  static Frame ChildFrame(const SceneObject& child, const Frame& parent);
  std::optional<Frame> FrameOf(const SceneObject& element) const;
  Hit HitTest(glm::vec2 point) const;
  void Down(const PointerEvent& event);
  void Move(const PointerEvent& event);
  void Up(const PointerEvent& event);
  void Cancel(const PointerEvent& event);

  Scene& scene_;
  glm::vec2 screenSize_ = Canvas::kReferenceResolution;
  std::map<int, Press> presses_;  // by pointer id
};

}  // namespace engine
