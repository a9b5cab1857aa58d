#include "platform/window/preference_folder.h"

#include <SDL.h>

namespace engine {

std::optional<std::filesystem::path> PreferenceFolder() {
  // Needs no SDL_Init; SDL only builds the path and creates the folder.
  char* path = SDL_GetPrefPath("Orvane", "orvane-runner");
  if (path == nullptr) return std::nullopt;
  std::filesystem::path folder(path);
  SDL_free(path);
  return folder;
}

}  // namespace engine
