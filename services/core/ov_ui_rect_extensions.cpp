/*
 * Edits the offsets of UI rectangles one side at a time, and destroys, lists or moves a
 * container's direct children. The delayed destroy waits in a routine and then calls the immediate
 * one; moving all the children works on the list from GetChildren.
 */
#include "services/core/ov_ui_rect_extensions.h"

#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/time/routine_scheduler.h"

namespace {

engine::Reparent ModeOf(bool worldPositionStays) {
  return worldPositionStays ? engine::Reparent::KeepWorldPlacement : engine::Reparent::KeepLocalPlacement;
}

// `container` is held by reference across the wait, so the routine has to be started on that same
// rectangle and end with it. The children are looked up after the wait: those added meanwhile go
// too.
engine::Routine DestroyChildrenAfter(engine::RectLayout& container, float delay) {
  co_await engine::WaitForSeconds{delay};
  OvUiRectExtensions::DestroyAllInContainer(container);
}

}  // namespace

void OvUiRectExtensions::SetLeft(engine::RectLayout& that, float value) {
  that.SetOffsets({value, that.OffsetMin().y}, that.OffsetMax());
}

void OvUiRectExtensions::SetRight(engine::RectLayout& that, float value) {
  // The sign flips because offsetMax points outwards: an inset of 20 is stored as -20.
  that.SetOffsets(that.OffsetMin(), {-value, that.OffsetMax().y});
}

void OvUiRectExtensions::SetTop(engine::RectLayout& that, float value) {
  that.SetOffsets(that.OffsetMin(), {that.OffsetMax().x, -value});
}

void OvUiRectExtensions::SetBottom(engine::RectLayout& that, float value) {
  that.SetOffsets({that.OffsetMin().x, value}, that.OffsetMax());
}

void OvUiRectExtensions::DestroyAllInContainer(engine::RectLayout& that, float delay) {
  engine::StartRoutine(that, DestroyChildrenAfter(that, delay));
}

void OvUiRectExtensions::DestroyAllInContainer(engine::RectLayout& that) {
  engine::SceneObject& container = that.Object();
  // Walking down from the last index keeps the remaining indices valid even if a destroyed child
  // leaves the list at once.
  for (int i = container.ChildCount() - 1; i >= 0; --i) that.GetScene().Destroy(container.Child(i));
}

std::vector<engine::SceneObject*> OvUiRectExtensions::GetChildren(const engine::RectLayout& that) {
  std::vector<engine::SceneObject*> children;
  const engine::SceneObject& container = that.Object();
  for (int i = 0; i < container.ChildCount(); ++i) children.push_back(&container.Child(i));
  return children;
}

bool OvUiRectExtensions::ReParentChildren(engine::RectLayout& that, engine::SceneObject& to, bool worldPositionStays) {
  // Collected first: moving children changes the indices being walked.
  for (engine::SceneObject* child : GetChildren(that)) {
    // `to` may itself be one of the children, and a node cannot become its own parent.
    if (child != &to) child->SetParent(&to, ModeOf(worldPositionStays));
  }
  return true;
}

bool OvUiRectExtensions::ReParentChild(engine::RectLayout& that, engine::SceneObject& to, int index,
                                       bool worldPositionStays) {
  engine::SceneObject& container = that.Object();
  if (index < 0 || index >= container.ChildCount()) {
    engine::log::Error("Index not suited with current children number", container.Name());
    return false;
  }
  engine::SceneObject& child = container.Child(index);
  // Checked before the move, so a refused call leaves the hierarchy unchanged.
  if (&child == &to) {
    engine::log::Error("Trying to set parent his parent to himself", container.Name());
    return false;
  }
  child.SetParent(&to, ModeOf(worldPositionStays));
  return true;
}
