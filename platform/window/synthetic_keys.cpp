/*
 * Queues zeroed SDL events with only the text or key symbol and pressed state filled in.
 */
#include "platform/window/synthetic_keys.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/input/utf8_limit.h"

namespace engine {

void PostTypedText(std::string_view utf8) {
  // The byte held back is the terminating zero, which the zeroed event supplies.
  constexpr size_t kChunk = sizeof(SDL_TextInputEvent::text) - 1;
  while (!utf8.empty()) {
    // With 30 ASCII letters before a two-byte character, byte 31 is a continuation, so the cut
    // moves back to 30.
    size_t size = std::min(utf8.size(), kChunk);
    while (size < utf8.size() && size > 0 && IsUtf8Continuation(utf8[size])) --size;
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::memcpy(event.text.text, utf8.data(), size);
    SDL_PushEvent(&event);
    utf8.remove_prefix(size);
  }
}

void PostKeyPress(EditKey key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  switch (key) {
    case EditKey::Enter: event.key.keysym.sym = SDLK_RETURN; break;
    case EditKey::Backspace: event.key.keysym.sym = SDLK_BACKSPACE; break;
    case EditKey::Escape: event.key.keysym.sym = SDLK_ESCAPE; break;
  }
  SDL_PushEvent(&event);
}

}  // namespace engine
