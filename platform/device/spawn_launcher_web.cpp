#include <emscripten.h>

#include "platform/device/url_opener.h"

// clang-format off
// A new tab, with no way back to this page's window: the page opened knows nothing of the game.
// With "noopener" the browser hands back no window, so a blocked pop-up cannot be told apart.
EM_JS(void, orvane_open_tab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });
// clang-format on

namespace engine {

// A page starts no programs: the browser is already there, and the URL (the vector's last
// argument, checked by the opener) opens in a tab of its own.
ProgramLauncher SpawnLauncher() {
  return [](const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    orvane_open_tab(argv.back().c_str());
    return true;
  };
}

}  // namespace engine
