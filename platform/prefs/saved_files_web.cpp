#include <emscripten.h>

#include <string>

#include "platform/prefs/saved_files.h"
#include "platform/scene/log.h"

// clang-format off
EM_JS(void, orvane_saves_sync_soon, (), { if (Module.orvaneSaves) Module.orvaneSaves.syncSoon(); });

// Why the browser does not keep the folder: its size in bytes with the terminating zero (1 when
// it does keep it), and the text itself.
EM_JS(int, orvane_saves_refusal_size, (), {
  const saves = Module.orvaneSaves;
  return lengthBytesUTF8(saves ? saves.refused || saves.failure : "the page did not mount it") + 1;
});
EM_JS(void, orvane_saves_refusal, (char* text, int size), {
  const saves = Module.orvaneSaves;
  stringToUTF8(saves ? saves.refused || saves.failure : "the page did not mount it", text, size);
});
// clang-format on

namespace engine::saved_files {

void Committed() {
  static bool warned = false;
  if (const int size = orvane_saves_refusal_size(); !warned && size > 1) {
    warned = true;
    std::string refusal(static_cast<size_t>(size), '\0');
    orvane_saves_refusal(refusal.data(), size);
    refusal.resize(static_cast<size_t>(size - 1));
    log::Warning("the browser does not keep saved data (" + refusal + "): progress lasts only while this page is open");
  }
  orvane_saves_sync_soon();
}

}  // namespace engine::saved_files
