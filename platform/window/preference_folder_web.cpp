#include "platform/window/preference_folder.h"

namespace engine {

// The folder the page mounts over its persistent storage (platform/prefs/saved_files.pre.js).
std::optional<std::filesystem::path> PreferenceFolder() { return std::filesystem::path("/saves"); }

}  // namespace engine
