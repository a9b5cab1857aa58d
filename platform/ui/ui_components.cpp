/*
 * Ties each concrete UI component class to the string that templates name it by.
 */
#include "platform/ui/ui_components.h"

#include "platform/data/component_types.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace engine {

// The strings are separate from the class names: renaming a class leaves templates working, while
// changing a string breaks those that use it. Selectable and Graphic have no entry here, only the
// types built on them. A new UI component needs its own line before templates can name it.
void RegisterUiComponents() {
  ComponentTypes::Register<Canvas>("Canvas");
  ComponentTypes::Register<RectLayout>("RectLayout");
  ComponentTypes::Register<CanvasGroup>("CanvasGroup");
  ComponentTypes::Register<Image>("Image");
  ComponentTypes::Register<Text>("Text");
  ComponentTypes::Register<Button>("Button");
  ComponentTypes::Register<Toggle>("Toggle");
  ComponentTypes::Register<Slider>("Slider");
  ComponentTypes::Register<Dropdown>("Dropdown");
  ComponentTypes::Register<InputField>("InputField");
  ComponentTypes::Register<ScrollRect>("ScrollRect");
  ComponentTypes::Register<GridLayout>("GridLayout");
}

}  // namespace engine
