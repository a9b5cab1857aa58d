#pragma once
// What the UI layer adds to the engine's component types, by the names templates use:
// "Canvas", "RectLayout", "CanvasGroup", "Image", "Text", "Button", "Toggle", "Slider",
// "Dropdown", "InputField", "ScrollRect". Called once at engine start.

namespace engine {

void RegisterUiComponents();

}  // namespace engine
