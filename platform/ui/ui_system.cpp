/*
 * Works out screen rectangles for the objects under the live canvases and turns pointer events
 * into calls on controls. Walk goes down from each outermost canvas and hands a visitor every
 * object with its frame; drawing and hit testing both use it, so what is drawn last wins the hit.
 * FrameOf gets the same frame for one element by climbing to the root and coming back down. No
 * frame is kept between calls, so a new screen size or layout counts at once. Down stores a press
 * by pointer id, and Move, Up and Cancel work from that entry, ignoring pointers that have none.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "platform/scene/scene.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"

namespace engine {
namespace {

// Each T on `object` in order, while `visit` returns true. A pointer's walk meets every element
// of every canvas, so no list is made per element.
template <class T, class Visit>
void EachOf(const SceneObject& object, Visit&& visit) {
  for (int i = 0; i < object.ComponentCount(); ++i) {
    // The cast also matches classes derived from T, so asking for Selectable finds toggles and
    // scroll views.
    if (T* match = dynamic_cast<T*>(&object.ComponentAt(i)); match && !visit(*match)) return;
  }
}

const Canvas* ActiveCanvas(const SceneObject& object) {
  const Canvas* found = nullptr;
  EachOf<const Canvas>(object, [&](const Canvas& canvas) {
    if (canvas.IsActiveAndEnabled()) found = &canvas;
    return found == nullptr;
  });
  return found;
}

// The nearest active selectable on `object` or above it, not past the canvas root; with
// `drags`, the nearest interactable one that takes drags.
Selectable* NearestSelectable(SceneObject* object, bool drags) {
  for (; object; object = object->Parent()) {
    Selectable* found = nullptr;
    EachOf<Selectable>(*object, [&](Selectable& selectable) {
      // Without `drags` a non-interactable control is still returned, so that Down can swallow the
      // press; with it, such a control is passed over and the search goes on upwards.
      if (selectable.IsActiveAndEnabled() && (!drags || (selectable.TakesDrags() && selectable.IsInteractable()))) {
        found = &selectable;
      }
      return found == nullptr;
    });
    if (found) return found;
    // Tested after the object's own selectables, so a control on the canvas object itself can
    // still be found.
    if (ActiveCanvas(*object)) break;
  }
  return nullptr;
}

bool Live(const Selectable* selectable) { return selectable && selectable->IsActiveAndEnabled(); }

}  // namespace

UiRect UiSystem::Frame::Screen() const {
  const glm::vec2 a = offset + scale * local.min;
  const glm::vec2 b = offset + scale * local.max;
  return UiRect{glm::min(a, b), glm::max(a, b)};  // a negative scale mirrors the rectangle
}

UiSystem::Frame UiSystem::RootFrame(const Canvas& canvas) const {
  // Layout units are pixels divided by the scale: a 1920x1080 screen at scale 2 is laid out as
  // 960x540.
  const float scale = canvas.ScaleFactor(screenSize_);
  return Frame{UiRect{glm::vec2(0.0f), screenSize_ / scale}, glm::vec2(scale), glm::vec2(0.0f)};
}

UiSystem::Frame UiSystem::ChildFrame(const SceneObject& child, const Frame& parent) {
  const RectLayout* layout = child.GetComponent<RectLayout>();
  if (layout && !layout->Enabled()) layout = nullptr;
  const UiRect local = layout ? layout->Resolve(parent.local) : parent.local;
  // Without an enabled layout the child fills its parent's rectangle and scales about the middle.
  const glm::vec2 pivot = local.min + (layout ? layout->pivot : glm::vec2(0.5f)) * local.Size();
  // For example, with parent scale 2 and offset 0, pivot 50 and k 0.5, the child gets scale 1 and
  // offset 2 * (50 - 25) = 50. The pivot stays at pixel 100, where the parent puts it, while unit
  // 100 moves from pixel 200 to 150.
  const glm::vec2 k(child.Transform().LocalScale());
  // The child's units map to the parent's by x -> pivot + k (x - pivot).
  return Frame{local, parent.scale * k, parent.offset + parent.scale * (pivot - k * pivot)};
}

std::optional<UiSystem::Frame> UiSystem::FrameOf(const SceneObject& element) const {
  std::vector<const SceneObject*> chain;
  for (const SceneObject* object = &element; object; object = object->Parent()) chain.push_back(object);
  // The outermost canvas is the root; nested ones are laid out as elements.
  auto root = chain.end();
  // Runs to the end of the chain instead of stopping at the first canvas, so the last match is the
  // outermost.
  for (auto it = chain.begin(); it != chain.end(); ++it) {
    if (ActiveCanvas(**it)) root = it;
  }
  if (root == chain.end()) return std::nullopt;
  Frame frame = RootFrame(*ActiveCanvas(**root));
  // The reversed iterator starts at the root's child, as the root already has its frame. When the
  // element is the root, the loop does not run.
  for (auto it = std::make_reverse_iterator(root); it != chain.rend(); ++it) frame = ChildFrame(**it, frame);
  return frame;
}

UiRect UiSystem::ScreenRect(const SceneObject& element) const {
  const std::optional<Frame> frame = FrameOf(element);
  return frame ? frame->Screen() : UiRect{};
}

glm::vec2 UiSystem::PixelsPerUnit(const SceneObject& element) const {
  const SceneObject* parent = element.Parent();
  // Layout fields are in the parent's units, so the element's own scale must stay out of the
  // result.
  const std::optional<Frame> frame = FrameOf(parent && !ActiveCanvas(element) ? *parent : element);
  return frame ? glm::abs(frame->scale) : glm::vec2(1.0f);
}

void UiSystem::Walk(const Visitor& visit) const {
  // The outermost live canvases, from the scene's list of canvases rather than a walk of the whole
  // scene on every pointer event: each one first live on its object, with none live above it.
  std::vector<const Canvas*> canvases;
  for (const Canvas* canvas : scene_.AllComponents<Canvas>()) {
    // Drops canvases that are not live, and a second canvas on the same object, which would
    // otherwise be walked twice.
    if (ActiveCanvas(canvas->Object()) != canvas) continue;
    bool nested = false;
    for (const SceneObject* above = canvas->Object().Parent(); above && !nested; above = above->Parent()) {
      nested = ActiveCanvas(*above) != nullptr;
    }
    if (!nested) canvases.push_back(canvas);
  }
  // Stable, so canvases of equal order keep the order of the scene's list.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->SortOrder() < b->SortOrder(); });
  for (const Canvas* canvas : canvases) {
    WalkBelow(canvas->Object(), RootFrame(*canvas), Inherited{canvas}, visit);
  }
}

// `inherited` is taken by value: what a group changes here reaches the object and its descendants,
// but not its siblings. Children are read by index during the walk, so a visitor must not add or
// remove any.
void UiSystem::WalkBelow(SceneObject& object, const Frame& frame, Inherited inherited, const Visitor& visit) const {
  EachOf<const CanvasGroup>(object, [&](const CanvasGroup& group) {
    if (group.IsActiveAndEnabled()) {
      // Nested groups at 0.5 and 0.5 give 0.25; the clamp keeps a group from brightening what a
      // faded one holds.
      inherited.alpha *= std::clamp(group.Alpha(), 0.0f, 1.0f);
      inherited.blocksRaycasts = inherited.blocksRaycasts && group.blocksRaycasts;
    }
    return true;
  });
  visit(object, frame, inherited);
  for (int i = 0; i < object.ChildCount(); ++i) {
    SceneObject& child = object.Child(i);
    if (child.ActiveSelf() && !child.IsBeingDestroyed()) WalkBelow(child, ChildFrame(child, frame), inherited, visit);
  }
}

void UiSystem::ForEachVisible(const std::function<void(const VisibleElement&)>& visit) const {
  Walk([&](SceneObject& object, const Frame& frame, const Inherited& inherited) {
    // The walk still goes on below, but the product stays zero there. HitTest does not look at
    // alpha.
    if (inherited.alpha <= 0.0f) return;
    visit(VisibleElement{&object, inherited.canvas, frame.Screen(), inherited.alpha});
  });
}

UiSystem::Hit UiSystem::HitTest(glm::vec2 point) const {
  Hit hit;
  Walk([&](SceneObject& object, const Frame& frame, const Inherited& inherited) {
    // Looked for before the raycast test below, so an open list counts even in a group that lets
    // pointers through.
    EachOf<Dropdown>(object, [&](Dropdown& dropdown) {
      if (dropdown.IsActiveAndEnabled() && dropdown.IsOpen()) {
        hit.openList = &dropdown;
        hit.openListOwner = frame.Screen();
      }
      return true;
    });
    if (!inherited.blocksRaycasts) return;
    EachOf<const Graphic>(object, [&](const Graphic& graphic) {
      if (!graphic.raycastTarget || !graphic.IsActiveAndEnabled() || !frame.Screen().Contains(point)) return true;
      hit.target = &object;  // later ones draw above, so the last hit wins
      return false;
    });
  });
  return hit;
}

SceneObject* UiSystem::Raycast(glm::vec2 point) const { return HitTest(point).target; }

void UiSystem::OnPointer(const PointerEvent& event) {
  switch (event.phase) {
    case PointerPhase::Down: return Down(event);
    case PointerPhase::Move: return Move(event);
    case PointerPhase::Up: return Up(event);
    case PointerPhase::Cancel: return Cancel(event);
  }
}

void UiSystem::OnWheel(const WheelEvent& event) {
  const Hit hit = HitTest(event.position);
  if (hit.openList) return;  // modal: the list does not scroll, and nothing under it may
  // A scroll view that is disabled or not interactable is passed over, and an outer one may turn
  // instead.
  for (SceneObject* at = hit.target; at; at = at->Parent()) {
    ScrollRect* scroll = at->GetComponent<ScrollRect>();
    if (scroll && scroll->IsActiveAndEnabled() && scroll->IsInteractable()) {
      scroll->Turn(*this, event.notches);
      return;
    }
  }
}

void UiSystem::Down(const PointerEvent& event) {
  Cancel(event);  // a second Down without an Up: the host lost the lift
  Press press;
  press.downPosition = press.lastPosition = event.position;
  const Hit hit = HitTest(event.position);
  if (hit.openList) {
    // An open list is modal: it either takes the press or closes.
    for (int i = 0; i < static_cast<int>(hit.openList->Options().size()); ++i) {
      if (Dropdown::OptionRect(hit.openListOwner, i).Contains(event.position)) press.option = i;
    }
    if (press.option < 0) {
      // No press is stored, so the rest of this touch does nothing.
      hit.openList->Hide();
      return;
    }
    press.list = hit.openList;
    presses_[event.pointerId] = press;
    return;
  }
  Selectable* pressed = NearestSelectable(hit.target, false);
  if (pressed && !pressed->IsInteractable()) pressed = nullptr;  // swallowed, not passed below
  press.pressed = pressed;
  // May be the same control as `pressed`, or a scroll view above one that swallowed the press.
  press.dragger = NearestSelectable(hit.target, true);
  presses_[event.pointerId] = press;
  if (pressed) {
    // Counts the pointers holding the control. Each raise is paired with one lowering in Move, Up
    // or Cancel, as long as the control still exists.
    ++pressed->pressCount_;
    pressed->OnPointerDown(UiPointer{event, ScreenRect(pressed->Object()), {}, this});
  }
}

void UiSystem::Move(const PointerEvent& event) {
  const auto found = presses_.find(event.pointerId);
  if (found == presses_.end()) return;
  Press& press = found->second;
  Selectable* dragger = press.dragger.Get();
  // From (100, 100), a move to (108, 108) is 11.3 pixels and leaves the press alone; (109, 109) is
  // 12.7 and takes it over.
  if (Live(dragger) && dragger != press.pressed.Get() && !press.draggerTookOver &&
      glm::distance(event.position, press.downPosition) >= kDragStartPixels) {
    press.draggerTookOver = true;
    press.lastPosition = press.downPosition;  // the drag starts where the finger went down
    if (Selectable* pressed = press.pressed.Get()) {
      --pressed->pressCount_;
      // Cleared so that the later Up neither clicks nor lowers the count again.
      press.pressed = nullptr;
      pressed->OnPressCancelled();
    }
  }
  const glm::vec2 delta = event.position - press.lastPosition;
  press.lastPosition = event.position;
  // A pressed control that takes drags itself follows from the first move, with no threshold.
  const bool dragging = press.draggerTookOver || (dragger && dragger == press.pressed.Get());
  if (dragging && Live(dragger)) dragger->OnDrag(UiPointer{event, ScreenRect(dragger->Object()), delta, this});
}

void UiSystem::Up(const PointerEvent& event) {
  const auto found = presses_.find(event.pointerId);
  if (found == presses_.end()) return;
  // Copied because the erase destroys the entry, which is gone before any control is called.
  const Press press = found->second;
  presses_.erase(found);
  if (Dropdown* list = press.list.Get()) {
    // The rectangle is worked out afresh, and a lift off the pressed option leaves the list open.
    if (list->IsOpen() && Dropdown::OptionRect(ScreenRect(list->Object()), press.option).Contains(event.position)) {
      list->Choose(press.option);
    }
    return;
  }
  Selectable* pressed = press.pressed.Get();
  if (!pressed) return;
  // Lowered before the live test, so a control disabled during the press does not keep a stale
  // count.
  --pressed->pressCount_;
  if (!Live(pressed)) return;
  const UiPointer pointer{event, ScreenRect(pressed->Object()), event.position - press.lastPosition, this};
  pressed->OnPointerUp(pointer);
  // Asked again because OnPointerUp may have changed the control or what lies under the pointer. A
  // lift on a child graphic still counts, as the search climbs to the control.
  if (Live(pressed) && pressed->IsInteractable() && NearestSelectable(HitTest(event.position).target, false) == pressed) {
    pressed->OnClick(pointer);
  }
}

// Ends the press without OnPointerUp or a click; an open list stays open.
void UiSystem::Cancel(const PointerEvent& event) {
  const auto found = presses_.find(event.pointerId);
  if (found == presses_.end()) return;
  const Press press = found->second;
  presses_.erase(found);
  if (Selectable* pressed = press.pressed.Get()) {
    --pressed->pressCount_;
    pressed->OnPressCancelled();
  }
}

}  // namespace engine
