#pragma once
// A test world whose frames feed pointer events through the input system to the UI, as the
// host does; controls are pressed with the same events a finger sends.

#include <string>

#include <gtest/gtest.h>

#include "platform/input/input_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_system.h"
#include "tests/support/test_world.h"

namespace engine::testing {

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    RegisterUiComponents();
    GetScene().Services().Provide(ui);
    input.AddReceiver(ui);
    world.GetEngine().Driver().Stages().platformEvents = [this] { input.Drain(); };
    ui.SetScreenSize(Canvas::kReferenceResolution);
  }

  Scene& GetScene() { return world.GetScene(); }

  SceneObject& MakeCanvas(int sortOrder = 0) {
    SceneObject& object = GetScene().CreateObject("Canvas" + std::to_string(sortOrder));
    object.AddComponent<Canvas>().SetSortOrder(sortOrder);
    return object;
  }

  // An element laid out from the parent's bottom-left corner, centred on `center` (reference
  // pixels), with an image so pointers can hit it.
  SceneObject& MakeElement(const std::string& name, SceneObject& parent, glm::vec2 center, glm::vec2 size) {
    SceneObject& object = GetScene().CreateObject(name, &parent);
    auto& layout = object.AddComponent<RectLayout>();
    layout.anchorMin = layout.anchorMax = glm::vec2(0.0f);
    layout.anchoredPosition = center;
    layout.sizeDelta = size;
    object.AddComponent<Image>();
    return object;
  }
  template <class T>
  T& MakeControl(const std::string& name, SceneObject& parent, glm::vec2 center, glm::vec2 size = {200, 100}) {
    return MakeElement(name, parent, center, size).AddComponent<T>();
  }

  void Send(PointerPhase phase, glm::vec2 position, int pointer = 0) { input.Push({pointer, phase, position}); }
  // Down and up at the centre of the control's rectangle, then one frame.
  void Click(Selectable& control) {
    const glm::vec2 center = ui.ScreenRect(control.Object()).Center();
    Send(PointerPhase::Down, center);
    Send(PointerPhase::Up, center);
    world.RunFrames(1);
  }
  // A press at `from`, `steps` moves to `to`, and a lift there, each in its own frame.
  void Drag(glm::vec2 from, glm::vec2 to, int steps = 4) {
    Send(PointerPhase::Down, from);
    world.RunFrames(1);
    for (int i = 1; i <= steps; ++i) {
      Send(PointerPhase::Move, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
      world.RunFrames(1);
    }
    Send(PointerPhase::Up, to);
    world.RunFrames(1);
  }

  TestWorld world;
  UiSystem ui{world.GetScene()};
  InputSystem input;
};

}  // namespace engine::testing
