#pragma once
// Saving what was drawn: the back buffer read before the swap, so the picture is exactly the
// frame that would have been shown.

#include <string>

namespace engine {

// The current context's back buffer of that size as a PNG at `path`; false (logged) when the
// file cannot be written.
bool SaveBackBuffer(const std::string& path, int width, int height);

}  // namespace engine
