#pragma once
// Key presses put in the window system's event queue, as a keyboard would send them: the next
// frame of an open window reads them like real typing. For tests and demos that drive a real
// window; needs an open window.

#include <string_view>

namespace engine {

enum class EditKey { Enter, Backspace, Escape };

// One text-input event per call; SDL carries at most 31 bytes each, so longer text is split
// between characters.
void PostTypedText(std::string_view utf8);
void PostKeyPress(EditKey key);

}  // namespace engine
